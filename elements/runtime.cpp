#include "elements/runtime.h"

namespace el {

namespace {
bool g_eventsOn = false;
}

bool eventsOn() { return g_eventsOn; }
void setEventsOn(bool on) { g_eventsOn = on; }

void EventPoint::connect(Target target) { target_ = std::move(target); }

void EventPoint::fire(const Value& v) const {
  if (g_eventsOn && target_) target_(v);
}

void DataPoint::connect(Provider provider) { provider_ = std::move(provider); }

Value DataPoint::pull() const {
  if (!g_eventsOn || !provider_) return Value();
  return provider_();
}

Value readData(const DataPoint& point, const Value& own, const Value& incoming) {
  Value pulled = point.pull();
  if (!pulled.isNull()) return pulled;
  if (!own.isNull() && !(own.kind() == Value::Kind::Text && own.toText().empty())) return own;
  if (!incoming.isNull()) return incoming;
  return Value::text("");
}

std::vector<MainForm*>& startupList() {
  static std::vector<MainForm*> list;
  return list;
}

}  // namespace el
