// Linux entry point: builds the GTK platform and runs the program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "platform/linux/device_options.h"
#include "platform/linux/linux_inspect.h"
#include "platform/linux/linux_serial.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_toolkit.h"

namespace {

// The command line as the program reads it on Windows: blank-separated,
// each argument quoted when it holds a blank.
std::string commandLine(int argc, char** argv) {
  std::string line = "txrx-finder";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    line += ' ';
    line += a.find_first_of(" \t") == std::string::npos && !a.empty() ? a : '"' + a + '"';
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  lnx::DeviceOptions options = lnx::parseDeviceOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "txrx-finder: %s\n", options.error.c_str());
    return 2;
  }
  if (!lnx::startGtk(&argc, &argv)) return 1;
  if (std::getenv("TXRX_INSPECT")) lnx::enableInspection();
  lnx::EmbeddedResources resources;
  lnx::Toolkit ui(resources);
  lnx::MonotonicClock clock;
  lnx::AlsaSound sound;
  lnx::PortDirectory ports(options.devices);
  auto portList = lnx::makeLinuxPortList(ports);
  auto port = lnx::makeLinuxSerialPort(ports);
  el::Platform platform{ui, clock, resources, *portList, sound, *port};
  return app::runProgram(platform, commandLine(argc, argv), lnx::showMessage);
}
