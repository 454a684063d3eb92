// The port names and descriptions as the program shows them.
#pragma once
#include <string>

#include "platform/serial_port.h"

namespace el {

// Whether two port names are the same, the case of ASCII letters ignored
// ("com3" is "COM3"), as port names are on every system that has COM names.
bool samePortName(const std::string& a, const std::string& b);

// A port's description as the program shows it, whatever the system: the
// product, then "(USB 1A86:7523)" when both ids are known; up to its first
// zero byte, every character below 32 a blank, blanks at either end
// trimmed, and at most kDescriptionLength characters, the last three "..."
// when cut.
constexpr size_t kDescriptionLength = 100;
std::string describePort(const PortDescription& d);
std::string cleanDescription(const std::string& raw);

}  // namespace el
