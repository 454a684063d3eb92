/*
 * Creates the child once from the factory and wires its boundary's toHost to the host outputs;
 * work forwards values to boundary inputs.
 */
#include "elements/MultiElement.h"

namespace el {

void MultiElement::createChild() {
  // A second call or a missing factory does nothing.
  if (child_ || !factory_) return;
  child_ = factory_();
  child_->boundary().toHost = [this](const Value& v, int index) {
    if (index >= 0 && index < static_cast<int>(outs_.size())) outs_[index].fire(v);
  };
}

void MultiElement::work(const Value& v, int index) {
  if (!child_) return;
  EditMulti& b = child_->boundary();
  // index is 0-based here, while in() counts from 1; out-of-range indexes are dropped.
  if (index >= 0 && index < b.inputCount()) b.in(index + 1).fire(v);
}

}  // namespace el
