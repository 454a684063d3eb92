// The Win32 serial port and port list behind the platform interfaces. Built
// for Windows only; the portable code sees the interfaces.
#pragma once
#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace win32 {

std::unique_ptr<el::SerialPort> makeSerialPort();
// The values of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM.
std::unique_ptr<el::PortList> makePortList();
// The values of any key under HKLM, read the same way (for the tests).
std::unique_ptr<el::PortList> makePortList(const std::string& localMachineKey);

}  // namespace win32
