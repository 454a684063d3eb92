#include "serial/ComAsync.h"

#include <algorithm>

#include "platform/trace.h"
#include "serial/port_status.h"

namespace el {

namespace {
// A port that is back but held by another program, or refused.
bool heldOrRefused(SerialError e) { return e == SerialError::InUse || e == SerialError::AccessDenied; }
}  // namespace

ComAsync::ComAsync(SerialPort& serial, PortList& ports, LineSettings settings)
    : serial_(serial), ports_(ports), settings_(settings) {}

ComAsync::~ComAsync() { close(); }

void ComAsync::listPorts(const Value&) {
  auto names = ports_.names();
  if (!names) return;
  for (const std::string& name : *names) onPortFound.fire(Value::text(name));
  traceMark("port list");
}

void ComAsync::open(const Value&) {
  if (open_) return;
  std::string picked = port.linked() ? port.pull().toText() : std::string("COM1");
  if (port.linked() && picked.empty()) {
    lost_ = Lost::No;
    stalled_ = false;
    portName_.clear();
    return fail(PortFailure::Op::Open, {SerialError::NotFound, 0});
  }
  std::string name = serial_.portFor(picked);
  if (lost_ != Lost::No && name == portName_) {
    reopen();
    return;
  }
  lost_ = Lost::No;
  stalled_ = false;
  portName_ = name;
  SerialStatus st = serial_.open(portName_, settings_);
  if (!st.ok()) return fail(PortFailure::Op::Open, st);
  open_ = true;
  heldBy_ = SerialError::None;
  onOpened.fire(Value());
}

void ComAsync::close(const Value&) {
  lost_ = Lost::No;
  stalled_ = false;
  sent_ = false;
  release();
}

void ComAsync::release() {
  if (!open_) return;
  serial_.close();
  open_ = false;
}

void ComAsync::write(const Value& data) {
  std::string bytes = data.toText();
  if (bytes.empty()) return;
  sent_ = false;
  if ((lost_ != Lost::No && !reopen()) || !open_) return;
  size_t written = 0;
  SerialStatus st = serial_.write(bytes, transferBoundMs(settings_, bytes.size()), written);
  // A write that ended early is one whose time ran out, whatever the system
  // said. What it left unsent is dropped, never sent later: the next write
  // is a whole block of its own.
  if (st.ok() && written < bytes.size()) st = {SerialError::TimedOut, 0};
  if (!st.ok()) return fail(PortFailure::Op::Write, st);
  sent_ = true;
  heldBy_ = SerialError::None;
  if (stalled_) {
    stalled_ = false;
    onOpened.fire(Value());
  }
}

void ComAsync::read(const Value& count) {
  int32_t asked = count.toInt();
  if (lost_ != Lost::No) reopen();
  // A read that failed, or one on a port that is lost, reads as nothing
  // arrived. Staying silent instead would leave the echo detection on its
  // last verdict, and a needle that was twitching would go on saying "RX
  // found" for a pulled adapter or a stalled line.
  if (!open_) {
    if (lost_ != Lost::No) onRead.fire(Value::text(""));
    return;
  }
  std::string got;
  SerialStatus st = serial_.read(static_cast<size_t>(std::max<int32_t>(asked, 0)), got);
  if (st.ok()) return onRead.fire(Value::text(got));
  fail(PortFailure::Op::Read, st);
  onRead.fire(Value::text(""));
}

void ComAsync::purgeInput(const Value&) {
  if (open_) serial_.discardInput();
}

void ComAsync::devicesChanged(const Value&) {
  if (lost_ == Lost::Device && !heldOrRefused(lastTry_)) reopen();
}

bool ComAsync::reopen() {
  SerialStatus st = serial_.open(portName_, settings_);
  lastTry_ = st.error;
  heldBy_ = heldOrRefused(st.error) ? st.error : SerialError::Removed;
  if (!st.ok()) {
    // A port back but held by another program, or refused, is news, and so
    // is any failure of the first try after a time-out: the failure shown
    // speaks of the line, not of the port. Any other failure means the
    // port is still not there to use (under Wine a port whose device has
    // gone opens and then fails "invalid function"), which the failure
    // shown already says. From then on the port is waited for as a device.
    if (heldOrRefused(st.error) || lost_ == Lost::Line) tell(PortFailure::Op::Open, st);
    lost_ = Lost::Device;
    stalled_ = false;
    return false;
  }
  lost_ = Lost::No;
  open_ = true;
  heldBy_ = SerialError::None;
  if (!stalled_) onOpened.fire(Value());
  return true;
}

void ComAsync::fail(PortFailure::Op op, const SerialStatus& status) {
  heldBy_ = status.error;
  // An operation that ran out of its time may still be stuck in the driver,
  // and a device that went away leaves a handle that never works again:
  // either way the handle is closed, so nothing new joins it, and the same
  // port is opened afresh at the next write or read.
  if (open_ && (status.error == SerialError::TimedOut || status.error == SerialError::Removed)) {
    release();
    lastTry_ = status.error;
    if (status.error == SerialError::Removed) {
      lost_ = Lost::Device;
      stalled_ = false;
    } else {
      lost_ = Lost::Line;
      if (op == PortFailure::Op::Write) stalled_ = true;
    }
  }
  tell(op, status);
}

void ComAsync::tell(PortFailure::Op op, const SerialStatus& status) {
  lastFailure_ = PortFailure{op, portName_, status};
  if (onFailure.linked())
    onFailure.fire(Value::text(serial::failureText(lastFailure_, serial_.errorText(status.code))));
}

}  // namespace el
