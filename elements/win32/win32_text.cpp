// Windows-1251 <-> UTF-16 through the system's converter.
#include "elements/win32/win32_text.h"

#include <windows.h>

namespace win32 {

namespace {
constexpr UINT kCodePage = 1251;
}

std::wstring wide1251(const std::string& cp1251) {
  if (cp1251.empty()) return {};
  // The first call, with no buffer, returns the length needed in UTF-16 units; the second fills a
  // string of exactly that length.
  int n = MultiByteToWideChar(kCodePage, 0, cp1251.data(), int(cp1251.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(kCodePage, 0, cp1251.data(), int(cp1251.size()), out.data(), n);
  return out;
}

std::string from1251Wide(const std::wstring& text) {
  if (text.empty()) return {};
  // With no default character given, characters code page 1251 cannot hold get the system's own
  // replacement.
  int n = WideCharToMultiByte(kCodePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(size_t(n), '\0');
  // Same two-call pattern: size first, then fill. A count of 0 leaves an empty string.
  WideCharToMultiByte(kCodePage, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace win32
