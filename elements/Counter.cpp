/*
 * Keeps a count that next raises by the step, wrapping to the minimum past the maximum and firing
 * onNext; reset goes back silently.
 */
#include "elements/Counter.h"

namespace el {

Counter::Counter(int32_t min, int32_t max, int32_t step, int32_t initial)
    : min_(min), max_(max), step_(step), value_(initial) {}

void Counter::next(const Value&) {
  // Summed in 64 bits so the compare sees the true sum: min 0, max 9, step 3 from 9 gives 12, so
  // 0.
  int64_t sum = int64_t(value_) + step_;
  value_ = sum > max_ ? min_ : static_cast<int32_t>(sum);
  onNext.fire(Value::integer(value_));
}

void Counter::reset(const Value&) { value_ = min_; }

}  // namespace el
