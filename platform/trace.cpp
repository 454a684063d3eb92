#include "platform/trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace el {

namespace {
enum class Trace { Unknown, Off, On };
Trace state = Trace::Unknown;
}  // namespace

bool tracing() {
  if (state == Trace::Unknown) state = std::getenv("TXRX_TRACE") ? Trace::On : Trace::Off;
  return state == Trace::On;
}

void traceMark(const char* phase) {
  if (state == Trace::Off || !tracing()) return;
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  double seconds = std::chrono::duration<double>(now).count();
  std::fprintf(stderr, "txrx-trace %.6f %s\n", seconds, phase);
  std::fflush(stderr);
}

}  // namespace el
