/*
 * Hands out-values to the host through toHost, dropping them on a bad index, events off or no
 * host.
 */
#include "elements/EditMulti.h"

namespace el {

void EditMulti::out(const Value& v, int index) {
  if (index < 0 || index >= outputs_ || !eventsOn() || !toHost) return;
  toHost(v, index);
}

}  // namespace el
