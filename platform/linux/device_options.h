// The command line's device option: "--device PATH" (or "--device=PATH"),
// as many times as there are devices, adds a serial device the port list
// would not find by itself (an adapter with an unusual driver, a
// pseudo-terminal). Plain C++, so the host tests check it anywhere.
#pragma once
#include <string>
#include <vector>

namespace lnx {

struct DeviceOptions {
  std::vector<std::string> devices;  // the paths, in the order given
  std::string error;                 // UTF-8, for standard error; "" when all is well
};

// Collects every device option of argv[1..argc-1]. Other arguments are left
// alone: the caller applies its own rules to them (such as "/ih" as the
// first argument).
DeviceOptions parseDeviceOptions(int argc, const char* const* argv);

}  // namespace lnx
