// Start-up phases, timed from inside the program for the benchmarks: with
// TXRX_TRACE set in the environment (read once, at the first mark), each mark
// prints one line on stderr, "txrx-trace <seconds> <phase>", the seconds
// being the program's clock (Linux's monotonic clock natively, the
// performance counter on Windows, which Wine runs on Linux's monotonic
// clock), as a launcher reads it. Without it a mark is one test of a flag:
// nothing is timed, formatted or written.
#pragma once
#include "platform/services.h"

namespace el {

// The clock the marks are timed on, set by the entry before its first mark;
// without one the marks print nothing.
void setTraceClock(Clock* clock);
void traceMark(const char* phase);
// Whether marks are printed, for a mark that needs work of its own to place.
bool tracing();

}  // namespace el
