// The program's texts are Windows-1251 bytes; GTK, Pango and the terminal
// take UTF-8. Every text crossing into the system goes through these two.
#pragma once
#include <string>

namespace lnx {

// Windows-1251 to UTF-8. The one byte the code page leaves undefined (0x98)
// becomes U+FFFD.
std::string utf8(const std::string& cp1251);
// UTF-8 to Windows-1251; a character the code page lacks, or a malformed
// sequence, becomes '?'.
std::string cp1251(const std::string& utf8Text);

}  // namespace lnx
