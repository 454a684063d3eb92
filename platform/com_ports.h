// The rules of a system whose serial ports are COM numbers listed as
// registry values (Windows): which listed values are port names, and which
// port a picked name opens. Portable, so the host tests and the fuzzers
// check them; only that system's port list and port apply them.
#pragma once
#include <string>

namespace el {

// The port name in one text value of the list: its data up to the first
// zero byte, every character below 32 removed; "" (no name) unless more
// than 3 characters remain.
std::string portNameFrom(const std::string& data);

// The port a picked name opens (and the name the user is told). A name
// beginning with "COM" (any letter case) gives port n from the digits after
// it, "COMn", and port 1 when there are none or n is outside 1..256. Any
// other name made of ASCII letters, digits, "-" and "_" only, such as the
// CNCA0 of a virtual port driver, is opened under its own name rather than
// as some other port; every other name (empty, or with "\", "/", ":" or
// anything else that could make it a path) gives port 1.
std::string comPortFor(const std::string& picked);

}  // namespace el
