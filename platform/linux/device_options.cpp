/*
 * Scans the arguments once, starting from argv[1]. The first --help or --version sets the request,
 * each --device form adds its path, and only the first error message is kept.
 */
#include "platform/linux/device_options.h"

#include <cstring>

namespace lnx {

DeviceOptions parseDeviceOptions(int argc, const char* const* argv) {
  static const char kOption[] = "--device";
  const size_t n = sizeof kOption - 1;
  DeviceOptions out;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    std::string path;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0) {
      if (out.request == DeviceOptions::Request::Run)
        out.request = arg[2] == 'h' ? DeviceOptions::Request::Help : DeviceOptions::Request::Version;
      continue;
    }
    if (std::strcmp(arg, kOption) == 0) {
      if (i + 1 >= argc) {
        if (out.error.empty())
          out.error = "--device: после параметра нужен путь к устройству, например --device /dev/ttyUSB0";
        break;
      }
      // The next argument is taken as the path whatever it looks like, so "--device --help" adds a
      // device named "--help".
      path = argv[++i];
    } else if (std::strncmp(arg, kOption, n) == 0 && arg[n] == '=') {
      path = arg + n + 1;
    } else {
      continue;
    }
    if (path.empty()) {
      if (out.error.empty()) out.error = "--device: пустой путь к устройству";
      continue;  // a --help or --version further on still counts
    }
    out.devices.push_back(path);
  }
  return out;
}

}  // namespace lnx
