// The native command line's options. "--device PATH" (or "--device=PATH"),
// as many times as there are devices, adds a serial device the port list
// would not find by itself (an adapter with an unusual driver, a
// pseudo-terminal). "--help" and "--version" ask for a text on standard
// output instead of the program. Plain C++, so the host tests check it
// anywhere.
#pragma once
#include <string>
#include <vector>

namespace lnx {

struct DeviceOptions {
  enum class Request { Run, Help, Version };
  std::vector<std::string> devices;  // the paths, in the order given
  std::string error;                 // UTF-8, for standard error; "" when all is well
  // The first of "--help" and "--version" anywhere on the line (but not as
  // a device's path): it wins over the program and over an error.
  Request request = Request::Run;
};

// Collects every option of argv[1..argc-1]. Other arguments are left alone:
// the caller applies its own rules to them (such as "/ih" as the first
// argument).
DeviceOptions parseDeviceOptions(int argc, const char* const* argv);

}  // namespace lnx
