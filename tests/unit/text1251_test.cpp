// The one Windows-1251 <-> UTF-8 conversion: the schemas' texts and, on
// Linux, every text crossing into or out of the system. Each byte of the
// code page maps to its character and back; anything malformed maps to '?'.
#include <gtest/gtest.h>

#include "platform/text1251.h"

namespace {

TEST(Text1251, EveryDefinedByteGoesToUtf8AndBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // undefined in the code page
    std::string one(1, char(b));
    EXPECT_EQ(el::w1251(el::utf8From1251(one)), one) << "byte " << b;
  }
}

TEST(Text1251, KnownCharacters) {
  struct Case {
    const char* cp1251;
    const char* utf8;
  };
  for (const Case& c : {Case{"\xCF\xEE\xF0\xF2", "Порт"}, Case{"\xA8\xB8", "Ёё"}, Case{"\xB9", "№"},
                        Case{"\x97\x96", "—–"}, Case{"\xAB\xBB", "«»"}, Case{"\x88", "€"},
                        Case{"COM5 \r\n", "COM5 \r\n"}}) {
    EXPECT_EQ(el::utf8From1251(c.cp1251), c.utf8);
    EXPECT_EQ(el::w1251(c.utf8), c.cp1251);
  }
}

TEST(Text1251, WhatTheCodePageLacksOrIsMalformedBecomesAQuestionMark) {
  struct Case {
    std::string utf8, cp1251;
  };
  for (const Case& c : {Case{"中x", "?x"}, Case{"\xD0", "?"}, Case{"\xD0x", "?x"}, Case{"\xC0\x80", "??"},
                        Case{"\xED\xA0\x80", "???"}, Case{"\xF0\x9F\x98\x80!", "?!"}, Case{"\x80", "?"}}) {
    EXPECT_EQ(el::w1251(c.utf8), c.cp1251) << c.utf8;
  }
  EXPECT_EQ(el::utf8From1251("\x98"), "\xEF\xBF\xBD");
}

// An overlong form spells a character in more bytes than it needs. Taken as
// that character, it would slip past any check done on the UTF-8 bytes (a
// '/' or a control character spelt long, a Cyrillic letter that the check
// did not see): each of its bytes is malformed instead, and what follows is
// read again from the next byte.
TEST(Text1251, OverlongFormsAreMalformedNotTheCharacterTheySpell) {
  struct Case {
    std::string utf8, cp1251;
  };
  for (const Case& c : {
           Case{"\xC1\x81", "??"},                   // 'A' in two bytes
           Case{"\xC0\xAF", "??"},                   // '/' in two bytes
           Case{"\xE0\x80\x8A", "???"},              // a line feed in three
           Case{"\xE0\x90\x9F", "???"},              // 'П' (U+041F) in three
           Case{"\xF0\x80\x90\x9F", "????"},         // 'П' in four
           Case{"\xF0\x80\x81\x81x", "????x"},       // 'A' in four, then a plain 'x'
           Case{"\xD0\x9F\xE0\x90\x9F\xD0\x9F", "\xCF???\xCF"},  // П, П spelt long, П
           Case{"\xF4\x90\x80\x80", "????"},         // past U+10FFFF
       }) {
    EXPECT_EQ(el::w1251(c.utf8), c.cp1251) << c.cp1251;
  }
  // The shortest forms of the same characters are taken.
  EXPECT_EQ(el::w1251("A/\nП"), "A/\n\xCF");
}

}  // namespace
