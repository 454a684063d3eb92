/*
 * Pulls from data on each emit and fires onData, with own_ in place of a null pull.
 */
#include "elements/DoData.h"

namespace el {

void DoData::emit(const Value&) {
  Value pulled = data.pull();
  onData.fire(pulled.isNull() ? own_ : pulled);
}

}  // namespace el
