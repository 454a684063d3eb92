// The serial port as the program uses it, in the verbs of the common serial
// libraries: open a port by name with line settings, write with a time-out,
// read what has already arrived, discard input, close. And the list of the
// system's ports. Each system implements these (platform/win32/,
// platform/linux/), the host tests with a recording fake; the portable code
// above never sees a system record, error number or flag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace el {

enum class Parity : uint8_t { None, Odd, Even };
enum class StopBits : uint8_t { One, Two };

// The defaults are the program's own line: 9600 baud, 8 data bits, no
// parity, 1 stop bit, no flow control, DTR and RTS raised, 4 KB driver
// queues, a driver write time-out of 1 s plus 100 ms a byte.
struct LineSettings {
  uint32_t baudRate = 9600;
  uint8_t dataBits = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
  // No flow control of any kind; these two lines are raised while open.
  bool dtr = true;
  bool rts = true;
  // Driver queue sizes, where the system has them.
  uint32_t inQueue = 4096;
  uint32_t outQueue = 4096;
  // The time-out the driver applies to a write of n bytes:
  // writeTimeoutConstantMs + writeTimeoutPerByteMs * n.
  uint32_t writeTimeoutConstantMs = 1000;
  uint32_t writeTimeoutPerByteMs = 100;
};

// How long n bytes take on the line: a start bit, the data bits, the parity
// bit if any and the stop bits each, at the baud rate; in ms, rounded up.
inline uint32_t lineTimeMs(const LineSettings& s, size_t n) {
  uint64_t bits = 1u + s.dataBits + (s.parity == Parity::None ? 0u : 1u) +
                  (s.stopBits == StopBits::Two ? 2u : 1u);
  uint64_t baud = s.baudRate ? s.baudRate : 1;
  uint64_t ms = (uint64_t(n) * bits * 1000 + baud - 1) / baud;
  return static_cast<uint32_t>(ms < 0xFFFFFFFFu ? ms : 0xFFFFFFFFu);
}

// The longest the program waits for a write or a read of n bytes: twice
// their time on the line, plus a second for the driver and the system. Past
// it the operation is cancelled. The driver's own write time-out (above) is
// far longer, 33.5 s for the TX block: a line that does not take the data
// must not hold the window that long.
inline uint32_t transferBoundMs(const LineSettings& s, size_t n) {
  uint64_t ms = 2 * uint64_t(lineTimeMs(s, n)) + 1000;
  return static_cast<uint32_t>(ms < 0xFFFFFFFEu ? ms : 0xFFFFFFFEu);
}

// Why a call failed, in terms the program can tell the user.
enum class SerialError : uint8_t {
  None,
  NotFound,      // no such port
  AccessDenied,  // the user may not open it (permissions)
  InUse,         // another program holds it
  Removed,       // the device went away while open
  TimedOut,      // not finished within its bound: cancelled
  Other,         // anything else: the system's code and text say what
};

struct SerialStatus {
  SerialError error = SerialError::None;
  uint32_t code = 0;  // the system's own error code, 0 when none
  bool ok() const { return error == SerialError::None; }
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the named port ("COM3", "CNCA0", "ttyUSB0": a name as the port list
  // gives it) for this program alone, sets the line up and discards whatever
  // both queues held. One port at a time: opening closes the previous one.
  virtual SerialStatus open(const std::string& name, const LineSettings& settings) = 0;
  // Writes the bytes, waiting at most timeoutMs for the driver to take them;
  // past that the write is cancelled and TimedOut is returned. `written` is
  // how many bytes the driver took; a write the driver ended early (its own
  // time-out, LineSettings) is TimedOut too. After an operation that would
  // not even cancel, the port is closed.
  virtual SerialStatus write(const std::string& bytes, uint32_t timeoutMs, size_t& written) = 0;
  // Reads up to maxBytes of what has already arrived; never waits for more.
  virtual SerialStatus read(size_t maxBytes, std::string& out) = 0;
  virtual SerialStatus discardInput() = 0;
  // Discards both queues and releases the port; closing a closed port does nothing.
  virtual void close() = 0;
  // The system's own words for one of its codes, in the program's text
  // encoding (Windows-1251); "" when it has none.
  virtual std::string errorText(uint32_t code) = 0;
  // The port a name the user picked opens, and the name the user is told
  // of it: how this system resolves a picked name (on Windows a COM
  // number, platform/com_ports.h; where open() only looks the name up
  // among the port list's own names, the name itself).
  virtual std::string portFor(const std::string& picked) const = 0;
};

// The system's serial ports.
class PortList {
 public:
  virtual ~PortList() = default;
  // The ports' names in the system's order, duplicates and all; nullopt
  // when the list cannot be read, empty when the system has no ports.
  virtual std::optional<std::vector<std::string>> names() = 0;
};

// What the system tells people about one of its ports, in the program's
// text encoding; serial/port_names.h makes one line of it for both systems.
struct PortDescription {
  std::string port;     // "COM3", "ttyUSB0"
  std::string product;  // "USB-SERIAL CH340"; "" when unknown
  std::string vendorId, productId;  // USB ids in hex, "1A86" and "7523"; both or neither
  // Nothing to tell of the port: neither a product nor ids.
  bool empty() const { return product.empty() && vendorId.empty(); }
  bool operator==(const PortDescription& o) const {
    return port == o.port && product == o.product && vendorId == o.vendorId && productId == o.productId;
  }
};

// In the system's order; ports it knows nothing of are absent, and a system
// without device information gives an empty list, never an error. (A list,
// not a map: a handful of ports is searched in no time.)
using PortDescriptionList = std::vector<PortDescription>;

class PortDescriptions {
 public:
  virtual ~PortDescriptions() = default;
  virtual PortDescriptionList describe() = 0;
};

// The system's notices that devices came or went.
class DeviceWatch {
 public:
  virtual ~DeviceWatch() = default;
  // The handler runs on the program's one thread, from its event loop.
  virtual void onChange(std::function<void()> handler) = 0;
};

}  // namespace el
