// The program's texts are Windows-1251 bytes, whatever the system's ANSI code
// page is: every text shown goes through these conversions and the wide API.
#pragma once
#include <string>
#include <vector>

namespace win32 {

// UTF-16 text for the wide API, always zero-terminated. A vector rather than
// std::wstring: the library's prebuilt std::wstring would come whole into
// the static executable, a vector only the little that is used (docs/size.md).
class WideText {
 public:
  WideText() : chars_(1, L'\0') {}
  // n characters, all zero, for the system to fill.
  explicit WideText(size_t n) : chars_(n + 1, L'\0') {}
  const wchar_t* c_str() const { return chars_.data(); }
  wchar_t* data() { return chars_.data(); }
  size_t size() const { return chars_.size() - 1; }

 private:
  std::vector<wchar_t> chars_;
};

WideText wide1251(const std::string& cp1251);
std::string from1251Wide(const wchar_t* text, size_t n);
// UTF-8, exactly: no character ever stands in for another (where the ANSI
// conversion's best fit would turn a fullwidth "／" into "/").
std::string utf8FromWide(const wchar_t* text, size_t n);

}  // namespace win32
