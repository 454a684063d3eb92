// Fan-out: any input fires out1 .. outN in order, each chain to its end
// before the next output, each with its own copy of the value.
//
// Link sites name the outputs they use by what each is for, with an
// enumeration in firing order (out(Stop::ClosePort)); a hub that only
// merges its inputs into one output gives it as out().
#pragma once
#include <cassert>
#include <vector>

#include "elements/runtime.h"

namespace el {

class Hub {
 public:
  // `inputs` says at the schema's declaration how many links come in; which
  // of them fired makes no difference, so the hub keeps no count of them.
  Hub(int inputs, int outputs);
  void in(const Value& v);
  EventPoint& out(int n) { return outs_.at(n - 1); }  // 1-based, as out1..outN
  EventPoint& out() {
    assert(outs_.size() == 1);
    return outs_[0];
  }
  int outputCount() const { return static_cast<int>(outs_.size()); }

 private:
  std::vector<EventPoint> outs_;
};

}  // namespace el
