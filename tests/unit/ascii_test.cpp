// The ASCII rules every system shares: the neighbours of the letter and digit
// ranges stay out, and Windows-1251 letters never fold, whatever the locale.
#include <gtest/gtest.h>

#include "platform/ascii.h"

namespace {

TEST(Ascii, RangeEdgesAndHighBytes) {
  struct Case {
    char c;
    int hex;
    char upper;
    bool digit, letter;
  };
  for (const Case& k : {Case{'/', -1, '/', false, false}, Case{'0', 0, '0', true, false},
                        Case{'9', 9, '9', true, false}, Case{':', -1, ':', false, false},
                        Case{'@', -1, '@', false, false}, Case{'A', 10, 'A', false, true},
                        Case{'F', 15, 'F', false, true}, Case{'G', -1, 'G', false, true},
                        Case{'Z', -1, 'Z', false, true}, Case{'[', -1, '[', false, false},
                        Case{'`', -1, '`', false, false}, Case{'a', 10, 'A', false, true},
                        Case{'f', 15, 'F', false, true}, Case{'g', -1, 'G', false, true},
                        Case{'z', -1, 'Z', false, true}, Case{'{', -1, '{', false, false},
                        Case{'\xE0', -1, '\xE0', false, false}, Case{'\xB9', -1, '\xB9', false, false}}) {
    EXPECT_EQ(el::hexDigitValue(k.c), k.hex) << k.c;
    EXPECT_EQ(el::asciiUpper(k.c), k.upper) << k.c;
    EXPECT_EQ(el::isAsciiDigit(k.c), k.digit) << k.c;
    EXPECT_EQ(el::isAsciiLetter(k.c), k.letter) << k.c;
  }
}

TEST(Ascii, CaseBlindOrderIsByteOrderOfTheFoldedTexts) {
  struct Case {
    const char *a, *b;
    int order;
  };
  for (const Case& c : {Case{"com3", "COM3", 0}, Case{"COM3", "com30", -1}, Case{"b", "A", 1},
                        Case{"_", "a", 1},  // '_' (95) sorts after 'A' (65), not before 'a' (97)
                        Case{"\xE0", "\xC0", 1},  // 'а' and 'А' of Windows-1251 stay apart
                        Case{"\xC0", "z", 1}, Case{"", "", 0}}) {
    int got = el::compareNoCase(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " / " << c.b;
    EXPECT_EQ(el::sameNoCase(c.a, c.b), c.order == 0);
  }
}

}  // namespace
