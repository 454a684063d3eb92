// The serial port element. It lists the system's ports, opens the port its
// `port` data point names with the line settings it was given, and on the
// open port writes, reads what has already arrived, discards input and
// closes. Every call finishes before it returns, and every wait is bounded,
// so nothing can hang the one thread.
#pragma once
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
  // Does nothing while a port is open. With the port point unlinked, port 1 ("COM1");
  // linked and giving no name (nothing picked, as in an empty list), no port
  // is opened and the open fails as "not found" with an empty name, never
  // as a port the user did not pick. While a port lost by a failure (below)
  // waits to be opened again, an open of its name tries that port again and
  // keeps waiting if it still cannot be had; another name ends the waiting.
  void open(const Value& = {});
  // Also ends the waiting.
  void close(const Value& = {});
  // A text goes out byte for byte, an integer as its decimal digits, null
  // as nothing.
  void write(const Value& data);
  // Reads up to the count (integer, or the leading number of a text) of
  // bytes already waiting; onRead gets exactly the bytes read, and the empty
  // text when the read fails or the port is lost (below). A port that is
  // closed reads nothing and fires nothing.
  void read(const Value& count);
  void purgeInput(const Value& = {});
  // The system's devices came or went: while waiting for a device, its port
  // is tried again, unless the last try found it held by another program or
  // refused, which only the next write or read tries again.
  void devicesChanged(const Value& = {});

  bool isOpen() const { return open_; }
  // The port was lost because its device went away, and waits for it.
  bool waitingForDevice() const { return lost_ == Lost::Device; }
  // A write was given up on a line that took nothing, and no write has gone
  // through since: nothing reaches the wire, whether or not the port is
  // open again meanwhile.
  bool lineStalled() const { return stalled_; }
  // Integer 1 while the port is let go after an operation ran out of its
  // time and not open again yet, else 0: nothing can arrive on it.
  Value lineGivenUp() const { return Value::integer(lost_ == Lost::Line ? 1 : 0); }
  // Whether the last write went out whole: the integer 1, or 0 when it sent
  // nothing or not all (no port open, the device away, the write failed).
  // A search shows what it sends by this, and why not by heldBy().
  Value sent() const { return Value::integer(sent_ ? 1 : 0); }
  // Why the last write did not go out: the failure that left the port
  // closed or failed the write (NotFound when nothing was picked; Removed
  // while the device is away, unless the last try found it held or
  // refused; TimedOut when the line took nothing). None after a write that
  // went out.
  SerialError heldBy() const { return heldBy_; }

  DataPoint port;
  EventPoint onPortFound;
  EventPoint onRead;

  // onFailure fires when an open, write or read fails, with the sentence
  // the user is shown (serial::failureText, in Windows-1251); onOpened when
  // the port works again: an open succeeds, or after a stalled line a write
  // goes through.
  //
  // A port is lost, closed and waited for, when an operation on it fails
  // because the device went away (a pulled USB adapter) or runs out of its
  // time (a line that takes nothing: an operation given up may still be
  // stuck in the driver, so the handle is let go with it). Every write and
  // read first tries to open the same port again, and so does every notice
  // of changed devices while the device is away; once the open succeeds the
  // operation goes on as if nothing had happened. Meanwhile reads read as
  // nothing arrived and writes write nothing; a try that finds the port
  // held by another program or refused is told, and so is the first failed
  // try after a stall (the line's failure no longer says why), any other
  // failed try says nothing new. A stalled line opened again is told only
  // once a write goes through: until then nothing has reached the wire.
  EventPoint onFailure;
  EventPoint onOpened;
  // What the latest onFailure was about.
  const PortFailure& lastFailure() const { return lastFailure_; }

 private:
  void fail(PortFailure::Op op, const SerialStatus& status);
  // Notes the failure and fires onFailure with its sentence.
  void tell(PortFailure::Op op, const SerialStatus& status);
  // One try to open the lost port again; true when it is open.
  bool reopen();
  // Closes the handle, whatever waits to be opened again.
  void release();

  // Why the port of portName_ was lost and waits to be opened again.
  enum class Lost { No, Device, Line };

  SerialPort& serial_;
  PortList& ports_;
  LineSettings settings_;
  bool open_ = false;
  Lost lost_ = Lost::No;
  bool stalled_ = false;
  bool sent_ = false;
  SerialError heldBy_ = SerialError::NotFound;
  SerialError lastTry_ = SerialError::None;
  std::string portName_;
  PortFailure lastFailure_;
};

}  // namespace el
