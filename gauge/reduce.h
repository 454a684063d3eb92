// Shrinks the gauge's enlarged drawing to screen size: every screen pixel is
// the mean of a 4 x 4 block, so lines and text come out smoothed. And keeps
// the enlarged background in little room between needle moves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace el {

// `pixels` are 0x..RRGGBB (the fourth byte is not read), `width` x `height`,
// both multiples of 4; the result is (width / 4) x (height / 4), 0x00RRGGBB.
// Each channel is rounded to nearest.
std::vector<uint32_t> reduce4x4(const uint32_t* pixels, int width, int height);

// `count` pixels as runs of equal colours, (count, 0x00RRGGBB) pairs (the
// fourth byte is not kept). The enlarged background is mostly flat colour:
// its runs take a small part of its pixels' room.
std::vector<uint32_t> packRuns(const uint32_t* pixels, size_t count);
// The pixels again, exactly, into `out`, which holds `count` of them: more
// in the runs are left out, fewer leave the rest as it was.
void unpackRuns(const std::vector<uint32_t>& runs, uint32_t* out, size_t count);

}  // namespace el
