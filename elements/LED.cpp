/*
 * Draws and reports a two-state lamp: set stores the state, invalidates the paint box and calls
 * tell for the screen reader, and the paint callback draws from the stored settings and state.
 */
#include "elements/LED.h"

#include "platform/text1251.h"

namespace el {

LED::LED(Toolkit& ui, NativeWindow& parent, const LedSettings& s) : s_(s), lit_(s.lighted) {
  PaintBoxOptions o;
  o.bounds = s.bounds;
  o.shows = PaintBoxOptions::Shows::Level;
  // A level range of 0..1 matches the two values tell reports.
  o.maximum = 1;
  native_ = ui.createPaintBox(parent, o, [this](Canvas& c) {
    paint(c, s_.bounds.width, s_.bounds.height, lit_, s_);
  });
  // The initial state is reported at once, before any change.
  tell();
}

void LED::set(bool lit) {
  // An unchanged state triggers no repaint and no announcement.
  if (lit == lit_) return;
  lit_ = lit;
  native_->invalidate();
  tell();
}

void LED::tell() {
  // The words are built once, at the first call.
  static const std::string litWords = w1251("горит"), darkWords = w1251("не горит");
  native_->showLevel(lit_ ? 1 : 0, lit_ ? litWords : darkWords);
}

void LED::toggle(const Value&) { set(!lit_); }

void LED::switchOff(const Value&) { set(false); }

void LED::paint(Canvas& c, int w, int h, bool lit, const LedSettings& s) {
  const Color grey = Color::hex(0x808080), white = Color::hex(0xFFFFFF);
  // Sunken edge: shadow on top and left, light on right and bottom.
  c.line(0, 0, w - 1, 0, grey);
  c.line(0, 0, 0, h - 1, grey);
  // Unlike the top and left lines, these run one past the last pixel, to w and h.
  c.line(w - 1, 0, w - 1, h, white);
  c.line(0, h - 1, w, h - 1, white);
  Rect inside{1, 1, w - 2, h - 2};
  if (!lit) {
    c.fillRect(inside, s.dark);
    c.setPixel(2, 2, s.lit);  // where the glint starts when lit
    return;
  }
  c.fillRect(inside, s.lit);
  // Dark lines on the inner right and bottom, the highlight down the inner left and along the top
  // for a third of the inner width: w 12 gives x 2..4.
  c.line(w - 2, 1, w - 2, h - 1, s.dark);
  c.line(1, h - 2, w - 1, h - 2, s.dark);
  c.line(2, 2, 2, h - 3, s.highlight);
  c.line(2, 2, 2 + (w - 4) / 3, 2, s.highlight);
}

}  // namespace el
