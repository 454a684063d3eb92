// Which ports the program lists and which port a picked name opens.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/serial_port.h"
#include "platform/services.h"

namespace el {

// The port names among the port list's entries (platform/serial_port.h), in
// the order given: the data of each REG_SZ value up to its first zero byte,
// every character below 32 removed, kept when more than 3 characters remain.
// Nothing is sorted or de-duplicated; other value types count as empty.
std::vector<std::string> portNamesFrom(const std::vector<RegistryValue>& values);

// The system's port names now, by the rule above; nullopt when the list
// cannot be read.
std::optional<std::vector<std::string>> readPortNames(PortList& ports);

// Whether two port names are the same, the case of ASCII letters ignored
// ("com3" is "COM3"), as port names are on every system that has COM names.
bool samePortName(const std::string& a, const std::string& b);

// A port's description as the program shows it: up to its first zero byte,
// every character below 32 a blank, blanks at either end trimmed, and at
// most kDescriptionLength characters, the last three "..." when cut.
constexpr size_t kDescriptionLength = 100;
std::string cleanDescription(const std::string& raw);

// The name of the port to open (and to tell the user) for a picked name. A
// name beginning with "COM" (any letter case) gives port n from the digits
// after it, "COMn", and port 1 when there are none or n is outside 1..256.
// Any other name made of ASCII letters, digits, "-" and "_" only, such as
// the CNCA0 of a virtual port driver, is opened under its own name rather
// than as some other port; every other name (empty, or with "\", "/", ":"
// or anything else that could make it a path) gives port 1. Without
// comNumbers (SerialPort::comNumbers: the system only looks names up among
// its own ports) every name but the empty one opens as itself.
std::string portToOpen(const std::string& name, bool comNumbers = true);

}  // namespace el
