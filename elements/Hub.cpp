/*
 * Fires every output in order with its own copy of the incoming value.
 */
#include "elements/Hub.h"

namespace el {

Hub::Hub(int /*inputs*/, int outputs) : outs_(outputs) {}

void Hub::in(const Value& v) {
  for (const EventPoint& o : outs_) {
    Value copy = v;
    o.fire(copy);
  }
}

}  // namespace el
