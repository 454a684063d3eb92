// The program's texts are Windows-1251 bytes. Sources are UTF-8, so texts
// written in them go through this conversion once, when a schema is built;
// on Linux every text crossing into GTK, Pango or the terminal, or coming
// from the system, goes through it too.
#pragma once
#include <string>
#include <string_view>

namespace el {

// UTF-8 to Windows-1251. A character the code page lacks becomes '?'; so
// does each byte of a malformed sequence (a stray or missing continuation
// byte, an overlong form, a surrogate, a code point past U+10FFFF), so a
// text cannot smuggle a character past a check by spelling it long.
std::string w1251(std::string_view utf8);
// Windows-1251 to UTF-8. The one byte the code page leaves undefined (0x98)
// becomes U+FFFD.
std::string utf8From1251(std::string_view cp1251);

}  // namespace el
