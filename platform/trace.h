// Start-up phases, timed from inside the program for the benchmarks: with
// TXRX_TRACE set in the environment (read once, at the first mark), each mark
// prints one line on stderr, "txrx-trace <seconds> <phase>", the seconds
// being the standard library's steady clock: Linux's monotonic clock
// natively, the system time under MinGW, either as a launcher reads it.
// Without it a mark is one test of a flag: nothing is timed, formatted or
// written.
#pragma once

namespace el {

void traceMark(const char* phase);
// Whether marks are printed, for a mark that needs work of its own to place.
bool tracing();

}  // namespace el
