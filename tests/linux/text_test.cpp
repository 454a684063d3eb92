// The one Windows-1251 <-> UTF-8 conversion every text of the Linux program
// crosses: each byte of the code page maps to its character and back.
#include <gtest/gtest.h>

#include "platform/linux/linux_text.h"

namespace {

TEST(LinuxText, EveryDefinedByteGoesToUtf8AndBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // undefined in the code page
    std::string one(1, char(b));
    EXPECT_EQ(lnx::cp1251(lnx::utf8(one)), one) << "byte " << b;
  }
}

TEST(LinuxText, KnownCharacters) {
  struct Case {
    const char* cp1251;
    const char* utf8;
  };
  for (const Case& c : {Case{"\xCF\xEE\xF0\xF2", "Порт"}, Case{"\xA8\xB8", "Ёё"}, Case{"\xB9", "№"},
                        Case{"\x97\x96", "—–"}, Case{"\xAB\xBB", "«»"}, Case{"\x88", "€"},
                        Case{"COM5 \r\n", "COM5 \r\n"}}) {
    EXPECT_EQ(lnx::utf8(c.cp1251), c.utf8);
    EXPECT_EQ(lnx::cp1251(c.utf8), c.cp1251);
  }
}

TEST(LinuxText, WhatTheCodePageLacksOrIsMalformedBecomesAQuestionMark) {
  struct Case {
    std::string utf8, cp1251;
  };
  for (const Case& c : {Case{"中x", "?x"}, Case{"\xD0", "?"}, Case{"\xD0x", "?x"}, Case{"\xC0\x80", "??"},
                        Case{"\xED\xA0\x80", "???"}, Case{"\xF0\x9F\x98\x80!", "?!"}, Case{"\x80", "?"}}) {
    EXPECT_EQ(lnx::cp1251(c.utf8), c.cp1251) << c.utf8;
  }
  EXPECT_EQ(lnx::utf8("\x98"), "\xEF\xBF\xBD");
}

}  // namespace
