// Holds the thread for a set number of microseconds, measured on the
// performance counter, without pumping messages; then onDone.
#pragma once
#include "platform/services.h"
#include "elements/runtime.h"

namespace el {

class Sleep {
 public:
  Sleep(Clock& clock, int64_t microseconds) : clock_(clock), us_(microseconds) {}
  void wait(const Value& v);
  EventPoint onDone;

  static void busyWait(Clock& clock, int64_t microseconds);

 private:
  Clock& clock_;
  int64_t us_;
};

}  // namespace el
