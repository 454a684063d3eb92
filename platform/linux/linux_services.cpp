#include "platform/linux/linux_services.h"

#include <strings.h>
#include <time.h>

#include "platform/linux/linux_resources.h"

namespace lnx {

int64_t MonotonicClock::ticks() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::optional<std::string> EmbeddedResources::find(const std::string& name, int type) {
  for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const EmbeddedResource& r = kEmbeddedResources[i];
    if (r.type == type && strcasecmp(r.name, name.c_str()) == 0)
      return std::string(reinterpret_cast<const char*>(r.data), r.size);
  }
  return std::nullopt;
}

}  // namespace lnx
