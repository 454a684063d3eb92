// Holds one value for others to pull.
#pragma once
#include "elements/runtime.h"

namespace el {

class Memory {
 public:
  explicit Memory(Value v = {}) : value_(std::move(v)) {}
  Value value() const { return value_; }

 private:
  Value value_;
};

}  // namespace el
