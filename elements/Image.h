// A picture box: a bitmap resource drawn scaled to fit the box with its
// proportions kept and centred; the bands left over show the box's colour.
#pragma once
#include <memory>

#include "elements/Control.h"

namespace el {

// Where a picture goes in a box, and the two bands beside it (top and bottom
// or left and right; either may be empty).
struct PictureFit {
  Rect picture;
  Rect band1, band2;
};

// The fit of a w x h picture in a W x H box. The band size is
// (H - W*h/w) / 2 or (W - H*w/h) / 2, rounded to nearest with halves to
// even; it is computed on integers so an exact half is never misjudged.
PictureFit fitPicture(int w, int h, int W, int H);

struct ImageSettings {
  Rect bounds;
  // Resource name, loaded and decoded once, at the box's first painting:
  // the help window's picture costs nothing until the window is first shown.
  std::string bitmap;
  Color color = Color::of(Role::Face);
};

class Image : public Control {
 public:
  Image(Toolkit& ui, NativeWindow& parent, const ImageSettings& s);
  // Bands first, then the picture smoothly stretched into the middle; with
  // no picture (missing or empty) the whole box shows its colour.
  void paint(Canvas& c) const;

 private:
  const Bitmap* bitmap() const;

  Toolkit& ui_;
  std::string name_;
  Rect area_;
  Color color_;
  mutable std::unique_ptr<Bitmap> bitmap_;
  mutable bool loaded_ = false;
};

}  // namespace el
