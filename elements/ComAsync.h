// The serial port element. It lists the system's ports, opens the port its
// `port` data point names with fixed line settings, and on the open port
// writes, reads what has already arrived, discards input and closes. Every
// call finishes before it returns, and no wait is longer than the write
// time-out plus a margin, so nothing can hang the one thread.
#pragma once
#include <functional>
#include <string>

#include "platform/serial_device.h"
#include "platform/services.h"
#include "elements/runtime.h"

namespace el {

struct ComAsyncSettings {
  std::string defaultPort = "Com1";  // when the port point is unlinked
  uint32_t baudRate = 9600;
  uint8_t byteSize = 8;
  uint8_t parity = kNoParity;
  uint8_t stopBits = kOneStopBit;
  uint32_t flags = commflag::kBinary;  // the whole DCB flag word
  char xonChar = 17;
  char xoffChar = 19;
  char evtChar = 0;
  uint32_t inQueue = 4096;  // the XON/XOFF limits are a quarter of it
  uint32_t outQueue = 4096;
  CommTimeouts timeouts;
  uint32_t eventMask = 0;
};

// A failure the user is shown; nothing in the element's own points says it.
struct PortFailure {
  enum class Op { Open, Write, Read };
  Op op = Op::Open;
  std::string port;  // the port's name as the user knows it, e.g. "COM3"
  uint32_t error = 0;
  bool timedOut = false;
};

class ComAsync {
 public:
  ComAsync(SerialDevice& device, Registry& registry, ComAsyncSettings settings);
  ~ComAsync();
  ComAsync(const ComAsync&) = delete;
  ComAsync& operator=(const ComAsync&) = delete;

  void listPorts(const Value& = {});
  // Does nothing while a port is open.
  void open(const Value& = {});
  void close(const Value& = {});
  // A text goes out byte for byte, an integer as its decimal digits, null
  // as nothing.
  void write(const Value& data);
  // Reads up to the count (integer, or the leading number of a text) of
  // bytes already waiting; onRead gets exactly the bytes read, and the empty
  // text when the read fails. A closed port reads nothing and fires nothing.
  void read(const Value& count);
  void purgeInput(const Value& = {});

  bool isOpen() const { return open_; }

  DataPoint port;
  EventPoint onPortFound;
  EventPoint onRead;

  // Told when an open, write or read fails, and when an open succeeds.
  std::function<void(const PortFailure&)> onFailure;
  std::function<void()> onOpened;

 private:
  bool setUp();
  // The longest a write or read of n bytes may hold the thread.
  uint32_t waitBoundMs(size_t n) const;
  void fail(PortFailure::Op op, uint32_t error, bool timedOut = false);
  void readFailed(uint32_t error, bool timedOut);

  SerialDevice& device_;
  Registry& registry_;
  ComAsyncSettings s_;
  bool open_ = false;
  std::string portName_;
};

}  // namespace el
