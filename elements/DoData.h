// Fires onData with the value pulled through its data point, or with its own
// value when the point yields nothing; the incoming value is ignored.
#pragma once
#include "elements/runtime.h"

namespace el {

class DoData {
 public:
  explicit DoData(Value own = {}) : own_(std::move(own)) {}
  void emit(const Value& = {});
  DataPoint data;
  EventPoint onData;

 private:
  Value own_;
};

}  // namespace el
