// The program's texts are Windows-1251 bytes, whatever the system's ANSI code
// page is: every text shown goes through these conversions and the wide API.
#pragma once
#include <string>

namespace win32 {

std::wstring wide1251(const std::string& cp1251);
std::string from1251Wide(const std::wstring& text);

}  // namespace win32
