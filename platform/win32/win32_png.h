// A PNG picture made into a GDI bitmap by the system's own image decoder
// (Windows Imaging Component, Windows 7 and later), loaded at its first use.
#pragma once
#include <windows.h>

#include <cstddef>

namespace win32 {

// A 32-bit device-independent bitmap of the picture; null when the data is
// not a picture the system can read.
HBITMAP decodePng(const void* data, size_t size);

}  // namespace win32
