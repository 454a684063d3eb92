// A recording fake of the serial device. Ports exist by path; any step can
// be made to fail; what is written can come back as waiting input
// (loopback), and input can be made to wait with deliver(). Writes take
// the line's time on the FakeClock (10 bit-times per byte at the baud rate
// set), so whole searches run with realistic timing.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/serial_device.h"
#include "tests/fakes/fake_platform.h"

namespace fake {

class FakeSerial : public el::SerialDevice {
 public:
  explicit FakeSerial(FakeClock* clock = nullptr) : clock_(clock) {}

  enum class Step {
    CreateFile, GetCommState, Purge, SetupComm, SetCommState, SetCommTimeouts, SetCommMask,
    Write, BytesWaiting, Read,
  };
  struct Failure {
    uint32_t error = el::syserr::kGenFailure;
    // Write and Read only: how the failure shows.
    el::IoStatus how = el::IoStatus::StartFailed;
  };

  // --- setting up ---
  // Makes "\\.\NAME" exist (NAME as in the registry, e.g. "COM3").
  void addPort(const std::string& name);
  std::set<std::string> paths;  // device paths that exist
  std::set<std::string> busy;   // paths another program holds (access denied)
  // A step in here fails, every time, until erased.
  std::map<Step, Failure> failures;
  void fail(Step s, uint32_t error, el::IoStatus how = el::IoStatus::StartFailed) {
    failures[s] = Failure{error, how};
  }
  // What is written comes back as waiting input.
  bool loopback = false;
  // Makes bytes wait in the input buffer.
  void deliver(const std::string& bytes) { input += bytes; }
  // What the driver reports before the channel sets anything.
  el::CommState driverState = defaultDriverState();
  static el::CommState defaultDriverState();

  // --- inspecting ---
  // One line per call, e.g. "createFile \\.\COM3", "purge 15", "write 5".
  std::vector<std::string> log;
  std::vector<std::string> bytesWritten;  // every completed write
  std::string input;                      // received and not yet read
  bool isOpen() const { return open_; }
  std::string openPath;  // of the handle held now, or the last one
  el::CommState setState;
  el::CommTimeouts timeouts;
  uint32_t mask = 0xFFFFFFFF;
  uint32_t inQueue = 0, outQueue = 0;
  std::vector<uint32_t> waitBounds;  // the bound given to every write and read
  void clearLog() { log.clear(); }

  // --- the device ---
  el::SerialResult createFile(const std::string& path) override;
  el::SerialResult getCommState(el::CommState& state) override;
  el::SerialResult setCommState(const el::CommState& state) override;
  el::SerialResult purge(uint32_t flags) override;
  el::SerialResult setupComm(uint32_t in, uint32_t out) override;
  el::SerialResult setCommTimeouts(const el::CommTimeouts& t) override;
  el::SerialResult setCommMask(uint32_t m) override;
  el::IoResult write(const std::string& bytes, uint32_t timeoutMs) override;
  el::SerialResult bytesWaiting(uint32_t& count) override;
  el::IoResult read(uint32_t count, uint32_t timeoutMs) override;
  void close() override;
  std::string errorText(uint32_t code) override { return "system text " + std::to_string(code); }

 private:
  // Records the call and says whether it fails (a step switched to fail,
  // or no handle held).
  el::SerialResult step(Step s, const std::string& entry);
  el::IoResult ioFailure(const el::SerialResult& r, Step s, uint32_t timeoutMs);
  FakeClock* clock_;
  bool open_ = false;
};

}  // namespace fake
