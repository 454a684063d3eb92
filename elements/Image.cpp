/*
 * Fits a bitmap into the box: fitPicture splits the box into a picture rectangle and two bands,
 * and paint fills the bands with the colour and stretches the bitmap into the rest. The bitmap is
 * loaded at the first paint; loaded_ is set before loading, so a failed load is not tried again.
 */
#include "elements/Image.h"

#include <cstdint>

namespace el {

namespace {
// num / den rounded to nearest, halves to the even neighbour; num >= 0, den > 0.
int roundHalfEven(int64_t num, int64_t den) {
  int64_t q = num / den, twiceRem = 2 * (num % den);
  // Round half to even: 7/2 gives q 3, twiceRem 2 equal to den and q odd, so 4; 5/2 gives q 2,
  // even, so 2.
  if (twiceRem > den || (twiceRem == den && q % 2 != 0)) ++q;
  return static_cast<int>(q);
}
}  // namespace

PictureFit fitPicture(int w, int h, int W, int H) {
  PictureFit f;
  // With no usable picture the whole box is band1 and picture keeps its default.
  if (w <= 0 || h <= 0) {
    f.band1 = {0, 0, W, H};
    return f;
  }
  // H >= W * (h / w), multiplied out.
  if (int64_t(H) * w >= int64_t(W) * h) {
    // Half the spare height in box pixels: a 200x100 picture in a 100x100 box gives (20000 -
    // 10000) / 400 = 25, so the picture sits at y 25 with height 50.
    int band = roundHalfEven(int64_t(H) * w - int64_t(W) * h, 2 * int64_t(w));
    f.band1 = {0, 0, W, band};
    f.band2 = {0, H - band, W, band};
    f.picture = {0, band, W, H - 2 * band};
  } else {
    // The picture is relatively taller, so the spare width is split into left and right bands.
    int band = roundHalfEven(int64_t(W) * h - int64_t(H) * w, 2 * int64_t(h));
    f.band1 = {0, 0, band, H};
    f.band2 = {W - band, 0, band, H};
    f.picture = {band, 0, W - 2 * band, H};
  }
  return f;
}

Image::Image(Toolkit& ui, NativeWindow& parent, const ImageSettings& s)
    : ui_(ui), name_(s.bitmap), area_(s.bounds), color_(s.color) {
  PaintBoxOptions o;
  o.bounds = s.bounds;
  o.color = s.color;
  o.acceptsInput = false;  // a picture takes neither clicks nor the focus
  o.shows = PaintBoxOptions::Shows::Picture;
  native_ = ui.createPaintBox(parent, o, [this](Canvas& c) { paint(c); });
}

const Bitmap* Image::bitmap() const {
  if (!loaded_) {
    loaded_ = true;
    bitmap_ = ui_.loadBitmap(name_);
  }
  return bitmap_.get();
}

void Image::paint(Canvas& c) const {
  const Bitmap* bitmap = this->bitmap();
  // A missing bitmap gives 0 x 0, which fitPicture turns into one band over the whole box.
  int w = bitmap ? bitmap->width() : 0, h = bitmap ? bitmap->height() : 0;
  PictureFit f = fitPicture(w, h, area_.width, area_.height);
  for (const Rect& band : {f.band1, f.band2})
    if (band.width > 0 && band.height > 0) c.fillRect(band, color_);
  if (f.picture.width > 0 && f.picture.height > 0) c.drawBitmap(*bitmap, f.picture, true);
}

}  // namespace el
