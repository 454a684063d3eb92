/*
 * Converts text between UTF-8 and Windows-1251. ASCII passes through, 0xC0 to 0xFF map
 * arithmetically, and the other high bytes go through the table. A malformed sequence, or a code
 * point the code page lacks, becomes '?'.
 */
#include "platform/text1251.h"

#include <cstdint>

namespace el {

namespace {

// Unicode code points of the bytes 0x80 to 0xBF; 0x98 has none. 0xC0 to 0xFF
// are U+0410 to U+044F in order.
constexpr uint16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// 0x98 decodes to U+FFFD, so utf8From1251 writes it as the replacement character.
uint32_t decode(uint8_t b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

// Returns -1 for a code point outside the code page. Skipping U+FFFD keeps a replacement character
// from turning back into 0x98.
int encode(uint32_t cp) {
  if (cp < 0x80) return int(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return int(0xC0 + cp - 0x0410);
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] == cp && cp != 0xFFFD) return 0x80 + i;
  return -1;
}

}  // namespace

std::string w1251(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = uint8_t(s[i]);
    // The sequence length comes from the lead byte's high bits: 110 gives 2, 1110 gives 3, 11110
    // gives 4. A stray continuation byte or an invalid lead gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    // A sequence cut short at the end of the input fails here.
    bool ok = len > 0 && i + size_t(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      uint8_t c = uint8_t(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (c & 0x3F);
    }
    static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values above U+10FFFF. C0 80 decodes to 0, below
    // 0x80, so it gives '?'.
    if (ok && (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
    if (!ok) {
      out += '?';
      ++i;  // resynchronise on the next byte
      continue;
    }
    int e = encode(cp);
    // A well-formed character with no byte in the code page becomes a single '?'.
    out += e < 0 ? '?' : char(e);
    i += size_t(len);
  }
  return out;
}

std::string utf8From1251(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char ch : s) {
    uint32_t cp = decode(uint8_t(ch));
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      // 0xC0 decodes to U+0410, written as D0 90. No decoded value reaches 0x10000, so three bytes
      // always suffice.
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace el
