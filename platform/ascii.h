// The ASCII rules the program's names, numbers and comparisons follow, the
// same on every system: bytes above 127 (Cyrillic in Windows-1251) are never
// letters or digits here and keep their case, whatever the C locale says.
#pragma once
#include <string>
#include <string_view>

namespace el {

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// 0..15 for a hexadecimal digit of either case, else -1.
constexpr int hexDigitValue(char c) {
  return isAsciiDigit(c) ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
constexpr char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
inline std::string asciiUpper(std::string s) {
  for (char& c : s) c = asciiUpper(c);
  return s;
}
// Byte order with ASCII letters in either case alike: <0, 0 or >0.
inline int compareNoCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    unsigned char x = (unsigned char)asciiUpper(a[i]), y = (unsigned char)asciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
inline bool sameNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

}  // namespace el
