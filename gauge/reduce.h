// Shrinks the gauge's enlarged drawing to screen size: every screen pixel is
// the mean of a 4 x 4 block, so lines and text come out smoothed. And keeps
// the enlarged background in little room between needle moves.
#pragma once
#include <cstdint>
#include <vector>

namespace el {

// `pixels` are 0x00RRGGBB, `width` x `height`, both multiples of 4; the
// result is (width / 4) x (height / 4). Each channel is rounded to nearest.
std::vector<uint32_t> reduce4x4(const std::vector<uint32_t>& pixels, int width, int height);

// Runs of equal pixels as (count, pixel) pairs. The enlarged background is
// mostly flat colour: its runs take a small part of its pixels' room.
std::vector<uint32_t> packRuns(const std::vector<uint32_t>& pixels);
// The pixels again, exactly.
std::vector<uint32_t> unpackRuns(const std::vector<uint32_t>& runs);

}  // namespace el
