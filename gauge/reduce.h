// Shrinks the gauge's enlarged drawing to screen size: every screen pixel is
// the mean of a 4 x 4 block, so lines and text come out smoothed.
#pragma once
#include <cstdint>
#include <vector>

namespace el {

// `pixels` are 0x00RRGGBB, `width` x `height`, both multiples of 4; the
// result is (width / 4) x (height / 4). Each channel is rounded to nearest.
std::vector<uint32_t> reduce4x4(const std::vector<uint32_t>& pixels, int width, int height);

}  // namespace el
