// The program's fonts at a character height in pixels. "MS Sans Serif" is a
// bitmap font with a few sizes only: where it lacks the height a scaled
// display asks for, a scalable sans-serif of that height stands in, so that
// text is drawn sharp at the device's resolution, never a bitmap font doubled
// or left small; with none installed, the bitmap font at its nearest size.
#pragma once
#include <windows.h>

#include <string>

namespace win32 {

// The caller deletes it (DeleteObject).
HFONT createFont(const std::string& name, int pixels, DWORD quality = DEFAULT_QUALITY);

}  // namespace win32
