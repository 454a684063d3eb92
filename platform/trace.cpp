/*
 * Prints start-up marks on stderr. tracing() reads TXRX_TRACE once and keeps the answer in
 * `state`, and it reports true only once setTraceClock has given a clock. Each mark turns the
 * clock's ticks into microseconds and writes them as seconds with six decimals, flushed at once.
 */
#include "platform/trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace el {

namespace {
enum class Trace { Unknown, Off, On };
Trace state = Trace::Unknown;
Clock* traceClock = nullptr;
}  // namespace

void setTraceClock(Clock* clock) { traceClock = clock; }

bool tracing() {
  if (state == Trace::Unknown) state = std::getenv("TXRX_TRACE") ? Trace::On : Trace::Off;
  return state == Trace::On && traceClock;
}

void traceMark(const char* phase) {
  if (state == Trace::Off || !tracing()) return;
  int64_t perSecond = traceClock->ticksPerSecond(), ticks = traceClock->ticks();
  // Dividing before multiplying keeps ticks * 1000000 from overflowing. With perSecond 1000 and
  // ticks 2500: 2 * 1000000 + 500 * 1000000 / 1000 = 2500000 us, printed as "2.500000".
  int64_t us = ticks / perSecond * 1000000 + ticks % perSecond * 1000000 / perSecond;
  // Formatted by hand: a printf with a fraction brings a whole formatter into
  // the Windows executable.
  std::string fraction = std::to_string(us % 1000000);
  std::string line = "txrx-trace " + std::to_string(us / 1000000) + '.' +
                     std::string(6 - fraction.size(), '0') + fraction + ' ' + phase + '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace el
