// Everything a schema needs from the platform, handed over in one piece.
#pragma once
#include "elements/platform/services.h"
#include "elements/platform/toolkit.h"

namespace el {

struct Platform {
  Toolkit& ui;
  Clock& clock;
  Resources& resources;
  Registry& registry;
  Sound& sound;
};

}  // namespace el
