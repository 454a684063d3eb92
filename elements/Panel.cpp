/*
 * Paints a panel from the outside in and gives its inner rectangles: frame1 draws one-pixel
 * outlines, bevel repeats them inwards, and margin, clientRect and alignedRect use the same insets
 * as paint. The bevel colours come from the background colour, resolved at each paint.
 */
#include "elements/Panel.h"

namespace el {

namespace {

uint8_t half(uint8_t v) { return uint8_t(v / 2); }

// A one-pixel rectangle outline: `topLeft` along the top and left edges,
// `bottomRight` along the bottom and right ones, which own the two corners
// where the colours meet.
void frame1(Canvas& c, const Rect& r, Color topLeft, Color bottomRight) {
  // The top stops one pixel short and the left skips both end rows, so the right column and bottom
  // row, with both mixed corners, get bottomRight.
  c.fillRect({r.left, r.top, r.width - 1, 1}, topLeft);
  c.fillRect({r.left, r.top + 1, 1, r.height - 2}, topLeft);
  c.fillRect({r.left + r.width - 1, r.top, 1, r.height}, bottomRight);
  c.fillRect({r.left, r.top + r.height - 1, r.width - 1, 1}, bottomRight);
}

Rect inset(const Rect& r, int d) { return {r.left + d, r.top + d, r.width - 2 * d, r.height - 2 * d}; }

// Paints a bevel `width` pixels deep from r inwards and returns what is left.
Rect bevel(Canvas& c, Rect r, Bevel kind, int width, Color shadow, Color light) {
  if (kind == Bevel::None) return r;
  const bool lowered = kind == Bevel::Lowered;
  // Lowered swaps the colours: shadow on top and left, light on bottom and right.
  for (int i = 0; i < width; ++i) {
    frame1(c, r, lowered ? shadow : light, lowered ? light : shadow);
    r = inset(r, 1);
  }
  return r;
}
}  // namespace

// Each channel halved: 0xC0 gives 0x60.
Color bevelShadow(Color c) { return Color::rgb(half(c.r), half(c.g), half(c.b)); }

Color bevelLight(Color c) {
  // Half plus 127 stays within a byte: 0xC0 gives 96 + 127 = 223, and 0xFF gives 254.
  return Color::rgb(uint8_t(half(c.r) + 127), uint8_t(half(c.g) + 127), uint8_t(half(c.b) + 127));
}

Panel::Panel(Toolkit& ui, NativeWindow& parent, const PanelSettings& s) : s_(s) {
  PaintBoxOptions o;
  o.bounds = s.bounds;
  o.color = s.color;
  o.font = s.font;
  o.visible = s.visible;
  o.enabled = s.enabled;
  native_ = ui.createPaintBox(parent, o, [this](Canvas& c) { paint(c); });
}

int Panel::margin() const {
  // Each bevel that is not None counts once: two bevels of width 2 plus a border of 3 give 7.
  int bevels = (s_.outerBevel != Bevel::None) + (s_.innerBevel != Bevel::None);
  return bevels * s_.bevelWidth + s_.borderWidth;
}

Rect Panel::clientRect() const {
  // Only the frame is taken off; bevels and border lie inside this area.
  return inset({0, 0, s_.bounds.width, s_.bounds.height}, kFrameWidth);
}

Rect Panel::alignedRect() const { return inset(clientRect(), margin()); }

void Panel::paint(Canvas& c) const {
  const Color bg = c.resolve(s_.color);
  const Color shadow = bevelShadow(bg), light = bevelLight(bg);

  Rect outer{0, 0, s_.bounds.width, s_.bounds.height};
  // The outermost pixel is the static edge, shadow top and left and highlight bottom and right,
  // with the frame line inside it.
  frame1(c, outer, c.resolve(Color::of(Role::Shadow)),
         c.resolve(Color::of(Role::Highlight)));
  const Color line = c.resolve(Color::of(Role::Frame));
  frame1(c, inset(outer, 1), line, line);

  Rect r = bevel(c, clientRect(), s_.outerBevel, s_.bevelWidth, shadow, light);
  for (int i = 0; i < s_.borderWidth; ++i) {
    // The border is drawn in the background colour, one ring per pixel of borderWidth.
    frame1(c, r, bg, bg);
    r = inset(r, 1);
  }
  r = bevel(c, r, s_.innerBevel, s_.bevelWidth, shadow, light);
  // Whatever the bevels and border leave is filled with the background.
  c.fillRect(r, bg);
}

}  // namespace el
