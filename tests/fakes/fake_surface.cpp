/*
 * Logs each drawing call as a SurfaceOp appended to ops, in call order. fillRect also paints its
 * area, clipped to the surface, into pixels_. text logs the box that textSize measures. The pixel
 * read and write calls log a bare entry, then hand the callback the buffer itself, so what is
 * written persists.
 */
#include "tests/fakes/fake_surface.h"

#include <algorithm>

namespace fake {

namespace {
SurfaceOp named(const char* op) {
  SurfaceOp o;
  o.op = op;
  return o;
}
}  // namespace

void FakeSurface::fillRect(const Rect& r, Color c) {
  ops.push_back({"fill", c, r});
  // Role colours paint one fixed value, whatever the role is.
  uint32_t px = c.isRole() ? 0xF0F0F0 : c.toHex();
  for (int y = std::max(0, r.top); y < std::min(size_.height, r.top + r.height); ++y)
    for (int x = std::max(0, r.left); x < std::min(size_.width, r.left + r.width); ++x)
      pixels_[size_t(y) * size_.width + x] = px;
}

void FakeSurface::text(int x, int y, const std::string& t, const Font& f, int scale, Color ink,
                       std::optional<Color> box) {
  Size s = textSize(t, f, scale);
  SurfaceOp op{"text", ink, {x, y, s.width, s.height}};
  op.text = t;
  op.box = box;
  ops.push_back(op);
}

void FakeSurface::readPixelsInPlace(const std::function<void(const uint32_t* pixels)>& read) const {
  ops.push_back(named("read"));
  read(pixels_.data());
}

void FakeSurface::writePixelsInPlace(const std::function<void(uint32_t* pixels)>& write) {
  ops.push_back(named("write"));
  write(pixels_.data());
}

}  // namespace fake
