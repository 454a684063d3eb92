// A rectangular lamp, lit or dark, with a sunken one-pixel edge and a glint.
// toggle and switchOff only mark it for repainting: the new look shows when
// the window next repaints, after the current event. A screen reader is
// told at once: a level of 1 ("горит") or 0 ("не горит").
#pragma once
#include "elements/Control.h"
#include "elements/runtime.h"

namespace el {

struct LedSettings {
  Rect bounds;
  Color lit = Color::hex(0x00FF00);
  Color dark = Color::hex(0x008000);
  Color highlight = Color::hex(0xFFFFFF);
  bool lighted = false;
};

class LED : public Control {
 public:
  LED(Toolkit& ui, NativeWindow& parent, const LedSettings& s);
  void toggle(const Value& = {});
  void switchOff(const Value& = {});
  bool lit() const { return lit_; }

  // Draws the lamp in a width x height box.
  static void paint(Canvas& c, int width, int height, bool lit, const LedSettings& s);

 private:
  void set(bool lit);
  void tell();
  LedSettings s_;
  bool lit_;
};

}  // namespace el
