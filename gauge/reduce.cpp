/*
 * Averages 4 x 4 blocks one output row at a time, summing each block's four rows into per-column
 * accumulators before rounding. It also stores pixels as (count, colour) run pairs, which
 * unpackRuns writes back.
 */
#include "gauge/reduce.h"

#include <algorithm>

namespace el {

std::vector<uint32_t> reduce4x4(const uint32_t* pixels, int width, int height) {
  // Columns and rows past the last whole block are not read.
  const int ow = width / 4, oh = height / 4;
  std::vector<uint32_t> out(size_t(ow) * oh);
  // Red and blue are summed side by side in one word, green in another:
  // sixteen 8-bit values need 12 bits, so the lanes never run into each other.
  std::vector<uint32_t> rb(ow), g(ow);
  for (int oy = 0; oy < oh; ++oy) {
    std::fill(rb.begin(), rb.end(), 0);
    std::fill(g.begin(), g.end(), 0);
    for (int dy = 0; dy < 4; ++dy) {
      const uint32_t* row = pixels + size_t(oy * 4 + dy) * width;
      for (int ox = 0; ox < ow; ++ox) {
        const uint32_t* p = row + ox * 4;
        rb[ox] += (p[0] & 0xFF00FF) + (p[1] & 0xFF00FF) + (p[2] & 0xFF00FF) + (p[3] & 0xFF00FF);
        g[ox] += (p[0] & 0xFF00) + (p[1] & 0xFF00) + (p[2] & 0xFF00) + (p[3] & 0xFF00);
      }
    }
    uint32_t* o = out.data() + size_t(oy) * ow;
    for (int ox = 0; ox < ow; ++ox) {
      // Red sits in bits 16..27 of its sum and blue in bits 0..11. Adding 8 before dividing by 16
      // rounds to nearest, so a sum of 24 gives 2.
      uint32_t r = ((rb[ox] >> 16) + 8) >> 4;
      uint32_t b = ((rb[ox] & 0xFFFF) + 8) >> 4;
      uint32_t gr = ((g[ox] >> 8) + 8) >> 4;
      o[ox] = r << 16 | gr << 8 | b;
    }
  }
  return out;
}

std::vector<uint32_t> packRuns(const uint32_t* pixels, size_t count) {
  std::vector<uint32_t> runs;
  for (size_t i = 0; i < count;) {
    const uint32_t colour = pixels[i] & 0xFFFFFF;
    size_t j = i + 1;
    while (j < count && (pixels[j] & 0xFFFFFF) == colour && j - i < UINT32_MAX) ++j;
    runs.push_back(uint32_t(j - i));
    runs.push_back(colour);
    i = j;
  }
  runs.shrink_to_fit();
  return runs;
}

void unpackRuns(const std::vector<uint32_t>& runs, uint32_t* out, size_t count) {
  size_t at = 0;
  // A trailing unpaired word is ignored.
  for (size_t i = 0; i + 1 < runs.size() && at < count; i += 2) {
    const size_t n = std::min<size_t>(runs[i], count - at);
    std::fill(out + at, out + at + n, runs[i + 1]);
    at += n;
  }
}

}  // namespace el
