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
    if (std::strcmp(arg, kOption) == 0) {
      if (i + 1 >= argc) {
        out.error = "--device: после параметра нужен путь к устройству, например --device /dev/ttyUSB0";
        break;
      }
      path = argv[++i];
    } else if (std::strncmp(arg, kOption, n) == 0 && arg[n] == '=') {
      path = arg + n + 1;
    } else {
      continue;
    }
    if (path.empty()) {
      out.error = "--device: пустой путь к устройству";
      break;
    }
    out.devices.push_back(path);
  }
  return out;
}

}  // namespace lnx
