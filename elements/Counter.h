// An integer between a minimum and a maximum that counts up by a step,
// wrapping past the maximum to the minimum.
#pragma once
#include "elements/runtime.h"

namespace el {

class Counter {
 public:
  Counter(int32_t min, int32_t max, int32_t step, int32_t initial);
  void next(const Value& = {});
  // Back to the minimum; fires nothing.
  void reset(const Value& = {});
  int32_t value() const { return value_; }
  EventPoint onNext;

 private:
  int32_t min_, max_, step_, value_;
};

}  // namespace el
