// Everything a schema needs from the platform, handed over in one piece.
#pragma once
#include "platform/serial_device.h"
#include "platform/services.h"
#include "platform/toolkit.h"

namespace el {

struct Platform {
  Toolkit& ui;
  Clock& clock;
  Resources& resources;
  Registry& registry;
  Sound& sound;
  SerialDevice& serial;
};

}  // namespace el
