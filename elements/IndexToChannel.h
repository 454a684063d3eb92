// Takes the incoming value as a channel number from 0 and fires that
// channel's output (channel 0 is out1); other numbers fire nothing.
#pragma once
#include <vector>

#include "elements/runtime.h"

namespace el {

class IndexToChannel {
 public:
  explicit IndexToChannel(int channels) : outs_(channels) {}
  void route(const Value& v);
  EventPoint& out(int n) { return outs_.at(n - 1); }  // 1-based

 private:
  std::vector<EventPoint> outs_;
};

}  // namespace el
