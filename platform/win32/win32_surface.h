// The GDI drawing surface: a memory DC on a 32-bit top-down DIB section, so
// its pixels can be read and written directly. The toolkit's createSurface
// hands these out.
#pragma once
#include <memory>

#include "platform/surface.h"

namespace el {

// Null when the DIB section cannot be made. Its text takes the display's
// fonts at this scale factor.
std::unique_ptr<Surface> createWin32Surface(int width, int height, double scale);

}  // namespace el
