// The services beside the window toolkit on Linux: the monotonic clock and
// the resources built into the executable. Sound is in linux_sound.h.
#pragma once
#include <optional>
#include <string>

#include "platform/services.h"

namespace lnx {

// CLOCK_MONOTONIC in nanoseconds: never set back, not slewed by the wall clock.
// It sleeps on the same clock, to within some tens of microseconds, with
// no timer resolution to raise.
class MonotonicClock : public el::Clock {
 public:
  int64_t ticks() override;
  int64_t ticksPerSecond() override { return 1000000000; }
  // The sleeping wait: the thread sleeps on the same clock until the time is
  // up, signals or not, and nothing of the GTK loop runs meanwhile. Linux's
  // high-resolution timers need no raised resolution.
  void sleep(int64_t microseconds) override;
};

// The resources of linux_resources.h, by name without regard to case.
class EmbeddedResources : public el::Resources {
 public:
  std::optional<std::string> find(const std::string& name, int type) override;
};

}  // namespace lnx
