// The Win32 serial device and the registry reader behind the platform
// interfaces. Built for Windows only; the portable code sees the interfaces.
#pragma once
#include <memory>

#include "elements/platform/serial_device.h"
#include "elements/platform/services.h"

namespace serial {

std::unique_ptr<el::SerialDevice> makeWin32SerialDevice();
std::unique_ptr<el::Registry> makeWin32Registry();

}  // namespace serial
