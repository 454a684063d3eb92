#include "elements/IndexToChannel.h"

namespace el {

void IndexToChannel::route(const Value& v) {
  int32_t channel = v.toInt();
  if (channel >= 0 && channel < static_cast<int32_t>(outs_.size())) outs_[channel].fire(v);
}

}  // namespace el
