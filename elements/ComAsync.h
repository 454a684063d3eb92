// The serial port element. It lists the system's ports, opens the port its
// `port` data point names with the line settings it was given, and on the
// open port writes, reads what has already arrived, discards input and
// closes. Every call finishes before it returns, and every wait is bounded,
// so nothing can hang the one thread.
#pragma once
#include <functional>
#include <string>

#include "platform/serial_port.h"
#include "elements/runtime.h"

namespace el {

// A failure the user is shown; nothing in the element's own points says it.
struct PortFailure {
  enum class Op { Open, Write, Read };
  Op op = Op::Open;
  std::string port;  // the port's name as the user knows it, e.g. "COM3"
  SerialStatus status;
};

class ComAsync {
 public:
  ComAsync(SerialPort& serial, PortList& ports, LineSettings settings);
  ~ComAsync();
  ComAsync(const ComAsync&) = delete;
  ComAsync& operator=(const ComAsync&) = delete;

  void listPorts(const Value& = {});
  // Does nothing while a port is open. With the port point unlinked, port 1.
  void open(const Value& = {});
  void close(const Value& = {});
  // A text goes out byte for byte, an integer as its decimal digits, null
  // as nothing.
  void write(const Value& data);
  // Reads up to the count (integer, or the leading number of a text) of
  // bytes already waiting; onRead gets exactly the bytes read, and the empty
  // text when the read fails or the port was lost (below). A port that is
  // closed reads nothing and fires nothing.
  void read(const Value& count);
  void purgeInput(const Value& = {});

  bool isOpen() const { return open_; }

  DataPoint port;
  EventPoint onPortFound;
  EventPoint onRead;

  // Told when an open, write or read fails, and when an open succeeds. An
  // operation that ran out of its time loses the port: it is closed, and
  // until the next open or close it reads as nothing arrived.
  std::function<void(const PortFailure&)> onFailure;
  std::function<void()> onOpened;

 private:
  // The longest the program waits for a write of n bytes; past it the write
  // is cancelled and the port lost.
  uint32_t writeBoundMs(size_t n) const;
  void fail(PortFailure::Op op, const SerialStatus& status);

  SerialPort& serial_;
  PortList& ports_;
  LineSettings settings_;
  bool open_ = false;
  bool lost_ = false;
  std::string portName_;
};

}  // namespace el
