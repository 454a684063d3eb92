// A periodic window-message timer. Ticks that fall due while the thread is
// busy are not queued; the toolkit delivers at most one when the loop is free.
#pragma once
#include "platform/toolkit.h"
#include "elements/runtime.h"

namespace el {

class Timer {
 public:
  Timer(Toolkit& ui, unsigned intervalMs);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // On a running timer start changes nothing: no restart, no extra tick.
  // Otherwise onStart fires whether the system started it, the integer 1
  // or 0; if not, the timer stays stopped and the next start tries again.
  void start(const Value& = {});
  void stop(const Value& = {});
  bool running() const { return id_ != 0; }
  EventPoint onTick;
  EventPoint onStart;

 private:
  void tick();
  Toolkit& ui_;
  unsigned interval_;
  int id_ = 0;
  bool inTick_ = false;
};

}  // namespace el
