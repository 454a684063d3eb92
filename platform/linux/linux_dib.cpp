/*
 * Decodes icon and PNG data held in memory into Pictures of straight-alpha 0xAARRGGBB pixels.
 * decodeIcoImages walks an ICO directory and sends each entry to decodePngAt or decodeDib by its
 * signature. It drops the images that fail and sorts the rest by area. decodeIco then takes the
 * last of them, and nearestIcon chooses among widths. Field reads are preceded by size checks
 * against the data, and sides above kMaxSide are refused, so a damaged file gives an empty
 * picture. u16 and u32 read the little-endian ICO and DIB fields, u32be the big-endian PNG ones.
 */
#include "platform/linux/linux_dib.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

namespace lnx {

namespace {

// Each byte goes through uint8_t so a negative char cannot spread into the high bits; the caller
// checks that both bytes exist.
uint32_t u16(const std::string& d, size_t at) {
  return uint8_t(d[at]) | uint32_t(uint8_t(d[at + 1])) << 8;
}
uint32_t u32(const std::string& d, size_t at) { return u16(d, at) | u16(d, at + 2) << 16; }

constexpr uint32_t kBiRgb = 0;
constexpr int kMaxSide = 4096;  // far above anything the program carries

// An icon's DIB (BITMAPINFOHEADER, palette, pixels) starting at `at`; the
// header's height covers the colour rows and the mask rows below them.
Picture decodeDib(const std::string& d, size_t at) {
  Picture p;
  // 40 bytes is the BITMAPINFOHEADER the fixed offsets below read from.
  if (at + 40 > d.size()) return p;
  uint32_t headerSize = u32(d, at);
  int32_t width = int32_t(u32(d, at + 4));
  int32_t height = int32_t(u32(d, at + 8));
  uint32_t bpp = u16(d, at + 14);
  uint32_t compression = u32(d, at + 16);
  uint32_t colours = u32(d, at + 32);
  // A longer header is accepted and its extra fields skipped, since the palette starts after
  // headerSize; only uncompressed pixels are read.
  if (headerSize < 40 || compression != kBiRgb) return p;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return p;
  bool topDown = height < 0;
  if (topDown) height = -height;
  // A 32x32 icon's header says 64 rows, its colour rows and mask rows together, so 32 remain.
  height /= 2;
  // Checked after halving: a stored height of 1 becomes 0 and is refused.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return p;
  // A count of 0, or more than the depth allows, means the full palette, e.g. 16 entries at 4
  // bits.
  if (bpp <= 8 && (colours == 0 || colours > (1u << bpp))) colours = 1u << bpp;
  if (bpp > 8) colours = 0;
  size_t palette = at + headerSize;
  if (palette + size_t(colours) * 4 > d.size()) return p;
  size_t rows = palette + size_t(colours) * 4;
  // Rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 * 4 = 8 bytes; the
  // 1-bit mask row of the same width is 4 bytes.
  size_t stride = (size_t(width) * bpp + 31) / 32 * 4;
  size_t maskStride = (size_t(width) + 31) / 32 * 4;
  if (rows + stride * height > d.size()) return p;
  // The colour rows must be complete; a missing or cut-off mask only leaves every pixel opaque.
  bool mask = rows + stride * height + maskStride * height <= d.size();

  p.width = width;
  p.height = height;
  p.pixels.resize(size_t(width) * height);
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Stored rows run bottom-up unless the height was negative, so output row y reads stored row
    // height - 1 - y.
    size_t row = rows + stride * size_t(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t v;
      if (bpp == 32) {
        v = u32(d, row + size_t(x) * 4);
        anyAlpha |= (v >> 24) != 0;
      } else if (bpp == 24) {
        size_t q = row + size_t(x) * 3;
        // The bytes are stored blue, green, red and assembled into 0x00RRGGBB; alpha is set in the
        // second pass.
        v = uint8_t(d[q]) | uint32_t(uint8_t(d[q + 1])) << 8 | uint32_t(uint8_t(d[q + 2])) << 16;
      } else {
        size_t bit = size_t(x) * bpp;
        uint32_t byte = uint8_t(d[row + bit / 8]);
        // Pixels are packed from the high bit: at 4 bits, x = 2 is bit 8, byte 1, shift 8 - 4 - 0
        // = 4 (high nibble), and x = 3 is bit 12, byte 1, shift 0 (low nibble).
        uint32_t index = byte >> (8 - bpp - bit % 8) & ((1u << bpp) - 1);
        v = u32(d, palette + size_t(index) * 4) & 0xFFFFFF;
      }
      p.pixels[size_t(y) * width + x] = v;
    }
  }
  // A 32-bit image's fourth byte is its alpha channel only where some pixel
  // uses it; otherwise the mask decides.
  bool useAlpha = bpp == 32 && anyAlpha;
  for (int y = 0; y < height; ++y) {
    size_t maskRow = rows + stride * height + maskStride * size_t(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint32_t& v = p.pixels[size_t(y) * width + x];
      if (useAlpha) continue;
      // The mask's first pixel is its high bit, and a set bit marks the pixel transparent.
      bool transparent = mask && (uint8_t(d[maskRow + size_t(x) / 8]) >> (7 - x % 8) & 1);
      // A transparent pixel becomes 0 altogether; any other gets alpha 255 over its colour.
      v = transparent ? 0 : (v & 0xFFFFFF) | 0xFF000000u;
    }
  }
  return p;
}

// PNG stores its numbers big-endian.
uint32_t u32be(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
         uint8_t(d[at + 3]);
}

// A PNG file of `size` bytes at `at`, read with GTK's own image loader.
Picture decodePngAt(const std::string& d, size_t at, size_t size) {
  Picture p;
  // The header's size is checked first, so that a damaged entry cannot make
  // the loader allocate a giant picture.
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // GTK's loader shows a cut-off file as far as it goes: one that does not
  // end with the end chunk is refused here.
  static const char kEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
  // 36 is the least size at which the width and height (bytes 16 to 23) and the final 12 bytes do
  // not overlap.
  if (size < 36 || d.compare(at, 8, kSignature, 8) != 0 || d.compare(at + 12, 4, "IHDR") != 0 ||
      d.compare(at + size - 12, 12, kEnd, 12) != 0)
    return p;
  // The width and height follow the 8-byte signature, the 4-byte chunk length and the chunk type.
  uint32_t width = u32be(d, at + 16), height = u32be(d, at + 20);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return p;

  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return p;
  bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(d.data() + at), size, nullptr);
  // Closed in any case: a loader must be closed before it is freed.
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The pixbuf belongs to the loader and stays valid only until the loader is released below, so
  // its pixels are copied before that.
  GdkPixbuf* pb = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // Only 8-bit RGB of the header's size is taken, so the copy loop below stays inside the pixbuf's
  // rows; anything else leaves the picture empty.
  if (pb && gdk_pixbuf_get_colorspace(pb) == GDK_COLORSPACE_RGB && gdk_pixbuf_get_bits_per_sample(pb) == 8 &&
      gdk_pixbuf_get_width(pb) == int(width) && gdk_pixbuf_get_height(pb) == int(height)) {
    const int channels = gdk_pixbuf_get_n_channels(pb);
    const bool alpha = gdk_pixbuf_get_has_alpha(pb);
    if (channels == (alpha ? 4 : 3)) {
      const guchar* px = gdk_pixbuf_read_pixels(pb);
      const size_t stride = size_t(gdk_pixbuf_get_rowstride(pb));
      p.width = int(width);
      p.height = int(height);
      p.pixels.resize(size_t(width) * height);
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          // The rowstride may be wider than width * channels, so rows are addressed by it.
          const guchar* q = px + y * stride + size_t(x) * channels;
          uint32_t a = alpha ? q[3] : 0xFF;
          // gdk-pixbuf keeps colours unmultiplied, matching the Picture layout; without alpha each
          // pixel is opaque.
          p.pixels[size_t(y) * width + x] = a << 24 | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
        }
    }
  }
  g_object_unref(loader);
  return p;
}

}  // namespace

Picture decodePng(const std::string& file) { return decodePngAt(file, 0, file.size()); }

std::vector<Picture> decodeIcoImages(const std::string& file) {
  std::vector<Picture> images;
  // An icon file begins with a reserved 0 and type 1; a cursor file (type 2) or a short file gives
  // no images.
  if (file.size() < 6 || u16(file, 0) != 0 || u16(file, 2) != 1) return images;
  size_t count = u16(file, 4);
  // Directory entries are 16 bytes after the 6-byte header; the loop stops at the first one not
  // wholly in the data.
  for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
    size_t entry = 6 + 16 * i;
    // The entry's own width and height bytes are not used; the sides come from the image itself.
    size_t size = u32(file, entry + 8), offset = u32(file, entry + 12);
    // Written as a subtraction so that offset + size cannot overflow.
    if (offset >= file.size() || size > file.size() - offset) continue;
    bool png = file.compare(offset, 4, "\x89PNG") == 0;
    Picture p = png ? decodePngAt(file, offset, size) : decodeDib(file, offset);
    if (!p.empty()) images.push_back(std::move(p));
  }
  // A stable sort keeps file order among images of equal area, so decodeIco returns the
  // last-listed of the largest.
  std::stable_sort(images.begin(), images.end(),
                   [](const Picture& a, const Picture& b) { return a.width * a.height < b.width * b.height; });
  return images;
}

Picture decodeIco(const std::string& file) {
  std::vector<Picture> images = decodeIcoImages(file);
  return images.empty() ? Picture{} : std::move(images.back());
}

// With widths {16, 32, 48}, wanting 20 gives index 1 (32), wanting 64 gives 2, and an empty list
// gives -1.
int nearestIcon(const std::vector<int>& widths, int wanted) {
  for (size_t i = 0; i < widths.size(); ++i)
    if (widths[i] >= wanted) return int(i);
  return int(widths.size()) - 1;
}

}  // namespace lnx
