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
  // Does nothing while a port is open. With the port point unlinked, port 1;
  // linked and giving no name (nothing picked, as in an empty list), no port
  // is opened and the open fails as "not found" with an empty name, never
  // as a port the user did not pick. While waiting for a device that went
  // away (below), an open of its name tries that port again and keeps
  // waiting if it is still away; another name ends the waiting.
  void open(const Value& = {});
  // Also ends the waiting.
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
  // The system's devices came or went: while waiting for a device, its port
  // is tried again, unless the last try found it held by another program or
  // refused, which only the next write or read tries again.
  void devicesChanged(const Value& = {});

  bool isOpen() const { return open_; }
  bool waitingForDevice() const { return away_; }
  // Whether the last write went out whole: the integer 1, or 0 when it sent
  // nothing or not all (no port open, the device away, the write failed).
  // A search shows what it sends by this, and why not by heldBy().
  Value sent() const { return Value::integer(sent_ ? 1 : 0); }
  // Why the last write did not go out: the failure that left the port
  // closed or failed the write (NotFound when nothing was picked; Removed
  // while the device is away, unless the last try found it held or
  // refused). None after a write that went out.
  SerialError heldBy() const { return heldBy_; }

  DataPoint port;
  EventPoint onPortFound;
  EventPoint onRead;

  // Told when an open, write or read fails, and when an open succeeds. An
  // operation that ran out of its time loses the port: it is closed, and
  // until the next open or close it reads as nothing arrived.
  //
  // A write or read that fails because the device went away (a pulled USB
  // adapter) closes the port too, and the element waits for the device:
  // every write and read, and every notice of changed devices, first tries
  // to open the same port again, and once that succeeds (onOpened) the
  // operation goes on as if nothing had happened. Meanwhile reads read as
  // nothing arrived and writes write nothing; a try that finds the port
  // held by another program or refused is told, any other failed try says
  // nothing new.
  std::function<void(const PortFailure&)> onFailure;
  std::function<void()> onOpened;

 private:
  // The longest the program waits for a write of n bytes; past it the write
  // is cancelled and the port lost.
  uint32_t writeBoundMs(size_t n) const;
  void fail(PortFailure::Op op, const SerialStatus& status);
  // One try to open the port whose device went away; true when it is open.
  bool reopen();

  SerialPort& serial_;
  PortList& ports_;
  LineSettings settings_;
  bool open_ = false;
  bool lost_ = false;
  bool away_ = false;  // waiting for the device of portName_ to come back
  bool sent_ = false;
  SerialError heldBy_ = SerialError::NotFound;
  SerialError lastTry_ = SerialError::None;
  std::string portName_;
};

}  // namespace el
