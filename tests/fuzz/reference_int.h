// A reference for the text-to-integer rule, written from the rule itself and
// not from value.cpp: an optional sign, the digits up to the first other
// character (none give 0), the value wrapped to 32 bits.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace ref {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits taken modulo 2^32: exact in 64 bits while they fit, otherwise
// in base-10^9 chunks, each step reduced modulo 2^32.
inline uint32_t digitsModulo32(const std::string& digits) {
  if (digits.size() <= 18) {
    uint64_t v = 0;
    if (!digits.empty()) std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return static_cast<uint32_t>(v);
  }
  uint64_t r = 0;
  size_t first = digits.size() % 9 == 0 ? 9 : digits.size() % 9;
  for (size_t i = 0; i < digits.size(); i = i == 0 ? first : i + 9) {
    size_t len = i == 0 ? first : 9;
    uint64_t chunk = 0;
    std::from_chars(digits.data() + i, digits.data() + i + len, chunk);
    r = (r * 1000000000ull + chunk) & 0xFFFFFFFFull;
  }
  return static_cast<uint32_t>(r);
}

inline int32_t referenceToInt(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    i = 1;
  }
  size_t end = i;
  while (end < s.size() && isDigit(s[end])) ++end;
  std::string digits = s.substr(i, end - i);
  digits.erase(0, digits.find_first_not_of('0'));  // all zeros: nothing left
  uint32_t m = digitsModulo32(digits);
  if (negative) m = ~m + 1u;
  int32_t out;
  std::memcpy(&out, &m, sizeof out);
  return out;
}

}  // namespace ref
