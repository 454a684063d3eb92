/*
 * Reads CLOCK_MONOTONIC in nanoseconds, sleeps until an absolute time on that clock, and finds
 * embedded resources by type and case-blind name.
 */
#include "platform/linux/linux_services.h"

#include <strings.h>
#include <cerrno>
#include <time.h>

#include "platform/linux/linux_resources.h"

namespace lnx {

int64_t MonotonicClock::ticks() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void MonotonicClock::sleep(int64_t microseconds) {
  if (microseconds <= 0) return;
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  // The nanoseconds may pass a second and carry into tv_sec: with tv_nsec 800000000 and 1500000
  // µs, ns is 1300000000, so tv_sec gains 1 + 1 and tv_nsec becomes 300000000.
  int64_t ns = until.tv_nsec + microseconds % 1000000 * 1000;
  until.tv_sec += time_t(microseconds / 1000000 + ns / 1000000000);
  until.tv_nsec = long(ns % 1000000000);
  // An absolute time: a signal that cuts the sleep short does not stretch it.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

std::optional<std::string> EmbeddedResources::find(const std::string& name, int type) {
  // The first entry matching both type and name wins.
  for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const EmbeddedResource& r = kEmbeddedResources[i];
    if (r.type == type && strcasecmp(r.name, name.c_str()) == 0)
      return std::string(reinterpret_cast<const char*>(r.data), r.size);
  }
  return std::nullopt;
}

}  // namespace lnx
