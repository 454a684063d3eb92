#include "elements/Timer.h"

namespace el {

Timer::Timer(Toolkit& ui, unsigned intervalMs, Clock* fineTiming)
    : ui_(ui), interval_(intervalMs), fineTiming_(fineTiming) {}

Timer::~Timer() { stop(); }

void Timer::start(const Value&) {
  if (id_ != 0) return;
  id_ = ui_.startTimer(interval_, [this] { tick(); });
  if (id_ != 0 && fineTiming_) fineTiming_->holdFineTiming();
  onStart.fire(Value::integer(id_ != 0 ? 1 : 0));
}

void Timer::stop(const Value&) {
  if (id_ == 0) return;
  ui_.stopTimer(id_);
  id_ = 0;
  if (fineTiming_) fineTiming_->releaseFineTiming();
}

void Timer::tick() {
  // A tick that would start inside the previous one is dropped.
  if (inTick_) return;
  inTick_ = true;
  onTick.fire(Value());
  inTick_ = false;
}

}  // namespace el
