// The program's texts are Windows-1251 bytes. Sources are UTF-8, so texts
// written in them go through this conversion once, when a schema is built.
#pragma once
#include <string>
#include <string_view>

namespace el {

// UTF-8 to Windows-1251; a character the code page lacks becomes '?'.
std::string w1251(std::string_view utf8);
// Windows-1251 to UTF-8, for tests and diagnostics.
std::string utf8From1251(std::string_view cp1251);

}  // namespace el
