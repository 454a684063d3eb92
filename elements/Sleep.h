// Holds the thread for a set number of microseconds, measured on the
// performance counter, without pumping messages; then onDone. It sleeps
// through the bulk of the wait and spins on the counter for the last
// stretch only, so the wait is never short and a sleep that wakes a little
// late still ends it on time. Where the clock cannot sleep, it spins all
// the way, as precise as ever at the cost of a busy processor.
#pragma once
#include "platform/services.h"
#include "elements/runtime.h"

namespace el {

class Sleep {
 public:
  Sleep(Clock& clock, int64_t microseconds) : clock_(clock), us_(microseconds) {}
  // Waits, unless `skip` is linked and gives a true value: then onDone at once.
  void wait(const Value& v);
  EventPoint onDone;
  DataPoint skip;

  // The wait itself: sleep, then spin for the last kSpinUs.
  static void hold(Clock& clock, int64_t microseconds);
  // About what a sleep on a fine system timer oversleeps (Wine's timers
  // wake up to a millisecond late), and half a percent of a processor on a
  // 200 ms wait.
  static constexpr int64_t kSpinUs = 1000;

 private:
  Clock& clock_;
  int64_t us_;
};

}  // namespace el
