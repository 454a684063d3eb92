// A recording fake of the serial port and the port list. Ports exist by
// name; any call can be made to fail; what is written can come back as
// waiting input (loopback), and input can be made to wait with deliver().
// Writes take the line's time on the FakeClock (start, data, parity and stop
// bits a byte at the baud rate set), so whole searches run with realistic
// timing; a write made to time out, or one the far end stops taking
// (room), holds the clock for its whole bound.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/com_ports.h"
#include "platform/serial_port.h"
#include "tests/fakes/fake_platform.h"

namespace fake {

class FakeSerial : public el::SerialPort {
 public:
  explicit FakeSerial(FakeClock* clock = nullptr) : clock_(clock) {}

  enum class Call { Open, Write, Read, DiscardInput };

  // --- setting up ---
  void addPort(const std::string& name) { ports.insert(name); }
  // The device behind a name goes away: the name no longer opens, and a
  // port held open on it fails every call with Removed, even once the
  // device is back (addPort), until it is closed or opened again.
  void unplug(const std::string& name);
  std::set<std::string> ports;  // names that exist, e.g. "COM3"
  std::set<std::string> busy;   // held by another program
  std::set<std::string> refused;  // the user may not open them (permissions)
  // A call in here fails, every time, until erased. A write failing with
  // TimedOut first waits its whole bound, as a write the line never takes.
  std::map<Call, el::SerialStatus> failures;
  void fail(Call c, el::SerialError error, uint32_t code = 0) { failures[c] = {error, code}; }
  // What is written comes back as waiting input.
  bool loopback = false;
  // How many more bytes the far end takes before it stops taking any (its
  // process stopped, its buffer full): a write beyond them sends what
  // fits, waits its whole bound and times out. Unset: it takes everything.
  std::optional<size_t> room;
  // Whether the system's ports are COM numbers, as on Windows; else any
  // picked name opens as itself, as on Linux.
  bool comNumberNames = true;
  std::string portFor(const std::string& picked) const override {
    return comNumberNames ? el::comPortFor(picked) : picked;
  }
  // Makes bytes wait in the input buffer.
  void deliver(const std::string& bytes) { input += bytes; }

  // --- inspecting ---
  // One entry per call, in order: "open COM3", "write 325" (the byte
  // count), "read 100" (the most asked for), "discardInput", "close".
  std::vector<std::string> log;
  // The same lines, "serial " first, in the one trace (FakeToolkit::trace).
  std::vector<std::string>* trace = nullptr;
  std::vector<std::string> bytesWritten;  // what each write put on the line, if anything
  std::vector<uint32_t> writeBounds;      // the time-out given to every write
  std::string input;                      // received and not yet read
  bool isOpen() const { return open_; }
  std::string openName;        // of the port open now, or the last one
  el::LineSettings settings;   // as the last successful open gave them
  void clearLog() { log.clear(); }

  // --- the port ---
  el::SerialStatus open(const std::string& name, const el::LineSettings& s) override;
  el::SerialStatus write(const std::string& bytes, uint32_t timeoutMs, size_t& written) override;
  el::SerialStatus read(size_t maxBytes, std::string& out) override;
  el::SerialStatus discardInput() override;
  void close() override;
  std::string errorText(uint32_t code) override { return "system text " + std::to_string(code); }

 private:
  // Records the call and says whether it fails (a call switched to fail,
  // or no port open).
  el::SerialStatus call(Call c, const std::string& entry);
  FakeClock* clock_;
  bool open_ = false;
  bool dead_ = false;  // the device of the port held open went away
};

// The port list of a system that lists its ports as registry values, as
// Windows does: each text value's data goes through the cleaning rule.
// Nothing readable until values are set.
class FakePortList : public el::PortList {
 public:
  std::optional<std::vector<std::string>> names() override;
  // Adds a text value holding `data` as it is.
  void add(const std::string& data) {
    if (!values) values.emplace();
    values->push_back(data);
  }
  std::optional<std::vector<std::string>> values;
};

}  // namespace fake
