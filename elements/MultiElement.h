// Hosts a child schema, created once at the host's turn of the finishing
// pass and destroyed with the host. work with index i fires the child's
// boundary input i + 1; the boundary's outputs become the host's outputs.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "elements/EditMulti.h"
#include "elements/runtime.h"

namespace el {

class ChildSchema {
 public:
  virtual ~ChildSchema() = default;
  virtual EditMulti& boundary() = 0;
};

class MultiElement {
 public:
  using Factory = std::function<std::unique_ptr<ChildSchema>()>;
  MultiElement(int outputs, Factory factory) : outs_(outputs), factory_(std::move(factory)) {}
  ~MultiElement() { child_.reset(); }

  void createChild();
  void work(const Value& v, int index = 0);
  EventPoint& out(int n) { return outs_.at(n - 1); }  // 1-based
  ChildSchema* child() { return child_.get(); }

 private:
  std::vector<EventPoint> outs_;
  Factory factory_;
  std::unique_ptr<ChildSchema> child_;
};

}  // namespace el
