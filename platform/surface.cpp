/*
 * Copying wrappers over the surface's in-place pixel access. Reading clears the undefined fourth
 * byte, and writing takes only a picture of exactly the surface's size.
 */
#include "platform/surface.h"

#include <algorithm>

namespace el {

std::vector<uint32_t> Surface::readPixels() const {
  const Size sz = size();
  std::vector<uint32_t> out(size_t(sz.width) * sz.height);
  readPixelsInPlace([&](const uint32_t* pixels) {
    // The mask leaves 0x00RRGGBB whatever the surface kept in the top byte.
    std::transform(pixels, pixels + out.size(), out.begin(), [](uint32_t p) { return p & 0xFFFFFF; });
  });
  return out;
}

void Surface::writePixels(const std::vector<uint32_t>& pixels) {
  const Size sz = size();
  // A wrong size is dropped silently, so the copy can never run past the surface's pixels.
  if (pixels.size() != size_t(sz.width) * sz.height) return;
  writePixelsInPlace([&](uint32_t* out) { std::copy(pixels.begin(), pixels.end(), out); });
}

}  // namespace el
