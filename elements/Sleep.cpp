#include "elements/Sleep.h"

namespace el {

void Sleep::busyWait(Clock& clock, int64_t microseconds) {
  if (microseconds <= 0) return;
  int64_t freq = clock.ticksPerSecond();
  // Split to keep microseconds * frequency inside 64 bits.
  int64_t need = microseconds / 1000000 * freq + (microseconds % 1000000 * freq + 999999) / 1000000;  // never short
  int64_t start = clock.ticks();
  while (clock.ticks() - start < need) {
  }
}

void Sleep::wait(const Value& v) {
  busyWait(clock_, us_);
  onDone.fire(v);
}

}  // namespace el
