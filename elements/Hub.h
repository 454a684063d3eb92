// Fan-out: any input fires out1 .. outN in order, each chain to its end
// before the next output, each with its own copy of the value.
#pragma once
#include <vector>

#include "elements/runtime.h"

namespace el {

class Hub {
 public:
  Hub(int inputs, int outputs);
  // Which input was used makes no difference.
  void in(const Value& v);
  EventPoint& out(int n) { return outs_.at(n - 1); }  // 1-based, as out1..outN
  int inputCount() const { return inputs_; }
  int outputCount() const { return static_cast<int>(outs_.size()); }

 private:
  int inputs_;
  std::vector<EventPoint> outs_;
};

}  // namespace el
