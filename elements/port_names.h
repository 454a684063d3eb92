// Which ports the program lists and which device a picked name opens.
#pragma once
#include <string>
#include <vector>

#include "platform/services.h"

namespace el {

// Where the registry keeps the system's serial ports (under HKLM).
constexpr const char* kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The port names among the key's values, in the order given: the data of
// each REG_SZ value up to its first zero byte, every character below 32
// removed, kept when more than 3 characters remain. Nothing is sorted or
// de-duplicated; other value types count as empty.
std::vector<std::string> portNamesFrom(const std::vector<RegistryValue>& values);

struct PortTarget {
  std::string path;  // the device path to open, e.g. "\\.\COM3"
  std::string name;  // how the user is told which port it is, e.g. "COM3"
};

// A name beginning with "COM" (any letter case) gives port n from the
// digits after it, and port 1 when there are none or n is outside 1..256;
// so does the empty name. Any other name, such as the CNCA0 of a virtual
// port driver, is opened under its own name rather than as some other port.
PortTarget portTarget(const std::string& name);

}  // namespace el
