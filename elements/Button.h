// A push button; onClick carries the button's own value (null unless set).
#pragma once
#include "elements/Control.h"
#include "elements/runtime.h"

namespace el {

struct ButtonSettings {
  Rect bounds;
  std::string caption;
  Value value;
  ControlOptions options;  // bounds in here are replaced by the ones above
};

class Button : public Control {
 public:
  Button(Toolkit& ui, NativeWindow& parent, const ButtonSettings& s);
  void setCaption(const Value& v);
  EventPoint onClick;

 private:
  Value value_;
};

}  // namespace el
