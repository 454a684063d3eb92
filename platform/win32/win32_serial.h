// The Win32 serial port and port list behind the platform interfaces. Built
// for Windows only; the portable code sees the interfaces.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace win32 {

std::unique_ptr<el::SerialPort> makeSerialPort();
// The ports named by the values of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM.
std::unique_ptr<el::PortList> makePortList();
// Those of any key under HKLM, read the same way (for the tests).
std::unique_ptr<el::PortList> makePortList(const std::string& localMachineKey);

// One named value of a registry key, texts in Windows-1251.
struct RegistryValue {
  std::string name;
  uint32_t type = 0;  // REG_SZ is 1
  std::string data;   // raw bytes as stored
};
// The values of a key under HKLM in enumeration order; empty when there is
// no such key, nullopt when it cannot be read.
std::optional<std::vector<RegistryValue>> registryValues(const std::string& localMachineKey);
// The port names among the values, in their order: each REG_SZ value's
// data by the cleaning rule (platform/com_ports.h); other types count as
// no name. Nothing is sorted or de-duplicated.
std::vector<std::string> portNamesFrom(const std::vector<RegistryValue>& values);

}  // namespace win32
