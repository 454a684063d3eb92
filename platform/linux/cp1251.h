// The program's texts are Windows-1251 bytes; what Linux and udev give is
// UTF-8. One conversion for the serial pieces of this folder.
#pragma once
#include <string>
#include <string_view>

namespace lnx {

// UTF-8 to Windows-1251: a character the code page lacks, or a byte that is
// not valid UTF-8, becomes '?'.
std::string to1251(std::string_view utf8);

}  // namespace lnx
