// Everything a schema needs from the platform, handed over in one piece.
#pragma once
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/toolkit.h"

namespace el {

struct Platform {
  Toolkit& ui;
  Clock& clock;
  Resources& resources;
  PortList& ports;
  Sound& sound;
  SerialPort& serial;
};

}  // namespace el
