#include "elements/Timer.h"

namespace el {

Timer::Timer(Toolkit& ui, unsigned intervalMs) : ui_(ui), interval_(intervalMs) {}

Timer::~Timer() { stop(); }

void Timer::start(const Value&) {
  if (id_ != 0) return;
  id_ = ui_.startTimer(interval_, [this] { tick(); });
  onStart.fire(Value::integer(id_ != 0 ? 1 : 0));
}

void Timer::stop(const Value&) {
  if (id_ == 0) return;
  ui_.stopTimer(id_);
  id_ = 0;
}

void Timer::tick() {
  // A tick that would start inside the previous one is dropped.
  if (inTick_) return;
  inTick_ = true;
  onTick.fire(Value());
  inTick_ = false;
}

}  // namespace el
