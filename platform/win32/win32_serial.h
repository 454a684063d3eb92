// The Win32 serial device and the registry reader behind the platform
// interfaces. Built for Windows only; the portable code sees the interfaces.
#pragma once
#include <memory>

#include "platform/serial_device.h"
#include "platform/services.h"

namespace win32 {

std::unique_ptr<el::SerialDevice> makeWin32SerialDevice();
std::unique_ptr<el::Registry> makeWin32Registry();

}  // namespace win32
