// A static, word-wrapped text. Its text ends at the first zero byte: a value
// stored into it loses everything from there on.
#pragma once
#include "elements/Control.h"
#include "elements/runtime.h"

namespace el {

struct LabelSettings {
  Rect bounds;
  std::string text;
  LabelOptions options;  // bounds in here are replaced by the ones above
};

class Label : public Control {
 public:
  Label(Toolkit& ui, NativeWindow& parent, const LabelSettings& s);
  void setText(const Value& v);
  // The text's colour, the integer 0xRRGGBB.
  void setTextColor(const Value& rgb);
  Value text() const { return Value::text(text_); }

 private:
  std::string text_;
};

}  // namespace el
