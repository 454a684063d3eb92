// What every windowed element shares: its native window, created when the
// element is initialised, and the optional tooltip set in the finishing pass.
#pragma once
#include <memory>
#include <string>

#include "elements/value.h"
#include "platform/toolkit.h"

namespace el {

class Control {
 public:
  virtual ~Control() = default;
  // The finishing pass: a non-empty hint becomes the tooltip.
  void finish() {
    if (!hint_.empty() && native_) native_->setTooltip(hint_);
  }
  void setHint(std::string hint) { hint_ = std::move(hint); }
  // The tooltip from now on; the empty text takes it away.
  void setTooltip(const Value& text) { native_->setTooltip(text.toText()); }
  NativeWindow& native() { return *native_; }

 protected:
  std::unique_ptr<NativeWindow> native_;
  std::string hint_;
};

}  // namespace el
