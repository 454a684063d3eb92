// Decoding of the picture formats the resources hold: a PNG file (the help
// picture) and an ICO file (the window icon), whose images are uncompressed
// device-independent bitmaps of 1, 4, 8, 24 or 32 bits per pixel, as
// Windows' loaders take them, or PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lnx {

struct Picture {
  int width = 0, height = 0;
  // 0xAARRGGBB, row by row from the top; alpha 255 is opaque.
  std::vector<uint32_t> pixels;
  bool empty() const { return pixels.empty(); }
};

// A whole .png file; an empty picture when it is not one this can read.
Picture decodePng(const std::string& file);
// Every image of a whole .ico file, bitmaps and PNGs, smallest first (a
// bitmap's AND mask makes pixels transparent unless the image has an alpha
// channel of its own); an image that cannot be read is left out.
std::vector<Picture> decodeIcoImages(const std::string& file);
// The largest of them.
Picture decodeIco(const std::string& file);
// Which of images of these widths (smallest first) to show at `wanted`
// pixels: the smallest that is no smaller, so a picture is only ever
// reduced; the largest when all are smaller. -1 for none.
int nearestIcon(const std::vector<int>& widths, int wanted);

}  // namespace lnx
