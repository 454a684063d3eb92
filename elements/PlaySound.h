// Plays a named wave sound: a file of that name in the current folder first,
// else the program's own type-100 resource from memory, else it only stops
// whatever still plays. Mode 0 plays to the end before returning; mode 1
// returns at once. A new sound cuts off the one still playing.
#pragma once
#include <string>

#include "platform/services.h"
#include "elements/runtime.h"

namespace el {

class PlaySound {
 public:
  enum Mode { Sync = 0, Async = 1 };
  PlaySound(Sound& sound, Resources& res, std::string name, int mode)
      : sound_(sound), res_(res), name_(std::move(name)), mode_(mode) {}
  void play(const Value& = {});

 private:
  Sound& sound_;
  Resources& res_;
  std::string name_;
  int mode_;
};

}  // namespace el
