// Linux entry point: builds the GTK platform and runs the program.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/program.h"
#include "platform/linux/device_options.h"
#include "platform/linux/linux_inspect.h"
#include "platform/linux/linux_serial.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_toolkit.h"

namespace {

// TEMPORARY, until the program moves onto the portable serial boundary
// (platform/serial_port.h): the Windows-shaped device and registry the
// program still asks for, on top of the Linux port and port list.
class PortListAsRegistry : public el::Registry {
 public:
  explicit PortListAsRegistry(el::PortList& list) : list_(list) {}
  std::optional<std::vector<el::RegistryValue>> localMachineValues(const std::string&) override {
    return list_.entries();
  }

 private:
  el::PortList& list_;
};

class PortAsSerialDevice : public el::SerialDevice {
 public:
  explicit PortAsSerialDevice(el::SerialPort& port) : port_(port) {}

  el::SerialResult createFile(const std::string& path) override {
    // The program opens "\\.\NAME"; the Linux port takes the listed name.
    std::string name = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
    buffer_.clear();
    return result(port_.open(name, el::LineSettings{}));
  }
  el::SerialResult getCommState(el::CommState&) override { return {}; }
  el::SerialResult setCommState(const el::CommState&) override { return {}; }
  el::SerialResult purge(uint32_t flags) override {
    if (!(flags & el::kPurgeRxClear)) return {};
    buffer_.clear();
    return result(port_.discardInput());
  }
  el::SerialResult setupComm(uint32_t, uint32_t) override { return {}; }
  el::SerialResult setCommTimeouts(const el::CommTimeouts&) override { return {}; }
  el::SerialResult setCommMask(uint32_t) override { return {}; }
  el::IoResult write(const std::string& bytes, uint32_t timeoutMs) override {
    size_t written = 0;
    el::SerialStatus s = port_.write(bytes, timeoutMs, written);
    if (s.error == el::SerialError::TimedOut)
      return {el::IoStatus::TimedOut, el::syserr::kTimeout, uint32_t(written), {}};
    if (!s.ok()) return {el::IoStatus::WaitFailed, result(s).error, uint32_t(written), {}};
    return {el::IoStatus::Done, 0, uint32_t(written), {}};
  }
  // What has arrived is taken at once and kept for the read that follows.
  el::SerialResult bytesWaiting(uint32_t& count) override {
    std::string more;
    el::SerialStatus s = port_.read(kQueue - buffer_.size(), more);
    buffer_ += more;
    count = uint32_t(buffer_.size());
    return buffer_.empty() ? result(s) : el::SerialResult{};
  }
  el::IoResult read(uint32_t count, uint32_t) override {
    std::string out = buffer_.substr(0, count);
    buffer_.erase(0, out.size());
    return {el::IoStatus::Done, 0, uint32_t(out.size()), out};
  }
  void close() override {
    buffer_.clear();
    port_.close();
  }
  std::string errorText(uint32_t code) override { return port_.errorText(code); }

 private:
  static constexpr size_t kQueue = 4096;
  // The Windows codes the failure display tells apart; anything else keeps
  // the system's own code, whose text the Linux port gives.
  static el::SerialResult result(const el::SerialStatus& s) {
    switch (s.error) {
      case el::SerialError::None: return {};
      case el::SerialError::NotFound: return {false, el::syserr::kFileNotFound};
      case el::SerialError::InUse: return {false, el::syserr::kSharingViolation};
      case el::SerialError::Removed: return {false, el::syserr::kDeviceNotConnected};
      case el::SerialError::TimedOut: return {false, el::syserr::kTimeout};
      default: return {false, s.code};
    }
  }

  el::SerialPort& port_;
  std::string buffer_;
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
  PortListAsRegistry registry(*portList);
  PortAsSerialDevice serialDevice(*port);
  el::Platform platform{ui, clock, resources, registry, sound, serialDevice};
  return app::runProgram(platform, commandLine(argc, argv), lnx::showMessage);
}
