// The off-screen surface the needle gauge draws on at four times its size:
// a Cairo image surface drawn without antialiasing, as the GDI draws, since
// the gauge smooths the picture itself when it reduces it.
#pragma once
#include <memory>

#include "platform/surface.h"

namespace lnx {

std::unique_ptr<el::Surface> createCairoSurface(int width, int height);

}  // namespace lnx
