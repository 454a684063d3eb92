#include "elements/Sleep.h"

namespace el {

namespace {

// Counter ticks in that many microseconds, rounded up so that a wait is
// never short; split to keep microseconds * frequency inside 64 bits.
int64_t ticksIn(Clock& clock, int64_t microseconds) {
  int64_t freq = clock.ticksPerSecond();
  return microseconds / 1000000 * freq + (microseconds % 1000000 * freq + 999999) / 1000000;
}

void spinUntil(Clock& clock, int64_t start, int64_t need) {
  while (clock.ticks() - start < need) {
  }
}

}  // namespace

void Sleep::hold(Clock& clock, int64_t microseconds) {
  if (microseconds <= 0) return;
  int64_t need = ticksIn(clock, microseconds);
  int64_t start = clock.ticks();
  if (microseconds > kSpinUs) clock.sleep(microseconds - kSpinUs);
  spinUntil(clock, start, need);
}

void Sleep::wait(const Value& v) {
  if (!skip.linked() || !skip.pull().toBool()) hold(clock_, us_);
  onDone.fire(v);
}

}  // namespace el
