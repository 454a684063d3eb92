// The off-screen surface the needle gauge draws on at four times its size:
// a Cairo image surface drawn without antialiasing, as the GDI draws, since
// the gauge smooths the picture itself when it reduces it.
#pragma once
#include <memory>

#include "platform/surface.h"

namespace lnx {

// Its text takes the display's fonts at this scale factor.
std::unique_ptr<el::Surface> createCairoSurface(int width, int height, double scale = 1);

}  // namespace lnx
