// A framed container drawn in its colour: a thin window frame, then an outer
// bevel, a border in the background colour and an inner bevel, painted from
// the outside in. Children placed in it sit in its client area, inside the
// frame; an aligned child fills the client area less the margin of bevels and
// border.
#pragma once
#include "elements/Control.h"

namespace el {

enum class Bevel { None, Lowered, Raised };

struct PanelSettings {
  Rect bounds;  // outer, frame included
  Color color = Color::of(Role::Face);
  Bevel outerBevel = Bevel::Raised;
  int bevelWidth = 1;  // both bevels
  int borderWidth = 0;
  Bevel innerBevel = Bevel::None;
  Font font;
  bool visible = true;
  bool enabled = true;
};

// The bevel colours: each channel of the colour halved, plus half of black
// (shadow) or half of white (light).
Color bevelShadow(Color c);
Color bevelLight(Color c);

class Panel : public Control {
 public:
  // The thin frame: a one-pixel static edge outside a one-pixel line.
  static constexpr int kFrameWidth = 2;

  Panel(Toolkit& ui, NativeWindow& parent, const PanelSettings& s);
  void paint(Canvas& c) const;

  // In the panel window's own pixels: the client area inside the frame, and
  // the place of a child aligned to fill it inside the margin.
  Rect clientRect() const;
  Rect alignedRect() const;
  int margin() const;

 private:
  PanelSettings s_;
};

}  // namespace el
