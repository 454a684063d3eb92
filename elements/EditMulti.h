// The boundary of a child schema: its in-events are fired by the host's
// work, and what reaches its out-inputs leaves through the host's outputs.
#pragma once
#include <functional>
#include <vector>

#include "elements/runtime.h"

namespace el {

class EditMulti {
 public:
  EditMulti(int inputs, int outputs) : ins_(inputs), outputs_(outputs) {}
  EventPoint& in(int n) { return ins_.at(n - 1); }  // 1-based
  // Input point for links inside the child: index 0 is out1.
  void out(const Value& v, int index);
  int inputCount() const { return static_cast<int>(ins_.size()); }

  // Set by the host: where out-values go.
  std::function<void(const Value&, int)> toHost;

 private:
  std::vector<EventPoint> ins_;
  int outputs_;
};

}  // namespace el
