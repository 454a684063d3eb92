#include "platform/services.h"

namespace el {

void Clock::holdFineTiming() {
  if (holds_++ == 0) raised_ = raiseTimerResolution();
}

void Clock::releaseFineTiming() {
  if (holds_ == 0 || --holds_ > 0) return;
  if (raised_) lowerTimerResolution();
  raised_ = false;
}

std::string resourceText(Resources& res, const std::string& name) {
  std::optional<std::string> data = res.find(name, kResourceTypeData);
  if (!data) return {};
  return data->substr(0, data->find('\0'));
}

}  // namespace el
