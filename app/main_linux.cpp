// Linux entry point: builds the GTK platform and runs the program.
#include <cstdlib>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/linux/linux_inspect.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_toolkit.h"

namespace {

// TEMPORARY stand-ins until the Linux serial port and port list land: no
// ports are listed, and opening any port fails as "no such port".
class NoPorts : public el::Registry {
 public:
  std::optional<std::vector<el::RegistryValue>> localMachineValues(const std::string&) override {
    return std::vector<el::RegistryValue>{};
  }
};

class NoSerialDevice : public el::SerialDevice {
 public:
  el::SerialResult createFile(const std::string&) override { return {false, el::syserr::kFileNotFound}; }
  el::SerialResult getCommState(el::CommState&) override { return closed(); }
  el::SerialResult setCommState(const el::CommState&) override { return closed(); }
  el::SerialResult purge(uint32_t) override { return closed(); }
  el::SerialResult setupComm(uint32_t, uint32_t) override { return closed(); }
  el::SerialResult setCommTimeouts(const el::CommTimeouts&) override { return closed(); }
  el::SerialResult setCommMask(uint32_t) override { return closed(); }
  el::IoResult write(const std::string&, uint32_t) override {
    return {el::IoStatus::StartFailed, el::syserr::kInvalidHandle, 0, {}};
  }
  el::SerialResult bytesWaiting(uint32_t& count) override {
    count = 0;
    return closed();
  }
  el::IoResult read(uint32_t, uint32_t) override {
    return {el::IoStatus::StartFailed, el::syserr::kInvalidHandle, 0, {}};
  }
  void close() override {}
  std::string errorText(uint32_t) override { return {}; }

 private:
  static el::SerialResult closed() { return {false, el::syserr::kInvalidHandle}; }
};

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
  if (!lnx::startGtk(&argc, &argv)) return 1;
  if (std::getenv("TXRX_INSPECT")) lnx::enableInspection();
  lnx::EmbeddedResources resources;
  lnx::Toolkit ui(resources);
  lnx::MonotonicClock clock;
  lnx::AlsaSound sound;
  NoPorts registry;
  NoSerialDevice serialDevice;
  el::Platform platform{ui, clock, resources, registry, sound, serialDevice};
  return app::runProgram(platform, commandLine(argc, argv), lnx::showMessage);
}
