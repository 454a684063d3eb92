// Windows-1251 <-> UTF-16, and UTF-16 -> UTF-8, through the system's converter.
#include "platform/win32/win32_text.h"

#include <windows.h>

namespace win32 {

namespace {
constexpr UINT kCodePage = 1251;
}

WideText wide1251(const std::string& cp1251) {
  // Both conversion functions fail on a zero length, so empty text returns at once as an empty,
  // zero-terminated WideText.
  if (cp1251.empty()) return {};
  // The first call, with no buffer, only measures the UTF-16 length; the second fills a WideText
  // of exactly n characters, whose extra slot keeps it terminated.
  int n = MultiByteToWideChar(kCodePage, 0, cp1251.data(), int(cp1251.size()), nullptr, 0);
  WideText out{size_t(n)};
  MultiByteToWideChar(kCodePage, 0, cp1251.data(), int(cp1251.size()), out.data(), n);
  return out;
}

std::string from1251Wide(const wchar_t* text, size_t n) {
  if (n == 0) return {};
  // It converts in the same two passes, measure and then fill; the input is given by count, so no
  // terminator is read or written.
  int len = WideCharToMultiByte(kCodePage, 0, text, int(n), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(len), '\0');
  WideCharToMultiByte(kCodePage, 0, text, int(n), out.data(), len, nullptr, nullptr);
  return out;
}

std::string utf8FromWide(const wchar_t* text, size_t n) {
  if (n == 0) return {};
  // For CP_UTF8 the default-character arguments must stay null.
  int len = WideCharToMultiByte(CP_UTF8, 0, text, int(n), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, int(n), out.data(), len, nullptr, nullptr);
  return out;
}

}  // namespace win32
