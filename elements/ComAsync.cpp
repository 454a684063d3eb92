#include "elements/ComAsync.h"

#include <algorithm>

#include "elements/port_names.h"

namespace el {

namespace {
// Room for the driver and the system beyond the line's own write time-out.
constexpr uint32_t kWaitMarginMs = 1000;
}  // namespace

ComAsync::ComAsync(SerialDevice& device, Registry& registry, ComAsyncSettings settings)
    : device_(device), registry_(registry), s_(std::move(settings)) {}

ComAsync::~ComAsync() { close(); }

uint32_t ComAsync::waitBoundMs(size_t n) const {
  uint64_t ms = uint64_t(s_.timeouts.writeTotalConstant) +
                uint64_t(s_.timeouts.writeTotalMultiplier) * n + kWaitMarginMs;
  return static_cast<uint32_t>(std::min<uint64_t>(ms, 0xFFFFFFFEu));
}

void ComAsync::listPorts(const Value&) {
  auto values = registry_.localMachineValues(el::kSerialCommKey);
  if (!values) return;
  for (const std::string& name : el::portNamesFrom(*values)) onPortFound.fire(Value::text(name));
}

void ComAsync::open(const Value&) {
  if (open_) return;
  std::string name = port.linked() ? port.pull().toText() : s_.defaultPort;
  el::PortTarget target = el::portTarget(name);
  portName_ = target.name;
  SerialResult r = device_.createFile(target.path);
  if (!r.ok) return fail(PortFailure::Op::Open, r.error);
  if (!setUp()) return;
  open_ = true;
  if (onOpened) onOpened();
}

// The set-up steps on a fresh handle, in order; the first failure closes it.
bool ComAsync::setUp() {
  CommState dcb;
  SerialResult r = device_.getCommState(dcb);
  if (r.ok) {
    dcb.length = 28;
    dcb.xonLim = static_cast<uint16_t>(s_.inQueue / 4);
    dcb.xoffLim = static_cast<uint16_t>(s_.inQueue / 4);
    dcb.parity = s_.parity;
    dcb.baudRate = s_.baudRate;
    dcb.byteSize = s_.byteSize;
    dcb.stopBits = s_.stopBits;
    dcb.evtChar = s_.evtChar;
    dcb.xonChar = s_.xonChar;
    dcb.xoffChar = s_.xoffChar;
    dcb.flags = s_.flags;
  }
  if (r.ok) r = device_.purge(kPurgeAll);
  if (r.ok) r = device_.setupComm(s_.inQueue, s_.outQueue);
  if (r.ok) r = device_.setCommState(dcb);
  if (r.ok) r = device_.setCommTimeouts(s_.timeouts);
  if (r.ok) r = device_.setCommMask(s_.eventMask);
  if (r.ok) return true;
  device_.close();
  fail(PortFailure::Op::Open, r.error);
  return false;
}

void ComAsync::close(const Value&) {
  if (!open_) return;
  device_.purge(kPurgeAll);
  device_.close();
  open_ = false;
}

void ComAsync::write(const Value& data) {
  std::string bytes = data.toText();
  if (!open_ || bytes.empty()) return;
  IoResult r = device_.write(bytes, waitBoundMs(bytes.size()));
  if (r.status == IoStatus::TimedOut) return fail(PortFailure::Op::Write, r.error, true);
  if (r.status != IoStatus::Done) return fail(PortFailure::Op::Write, r.error);
  // The driver ends a write early only when its own time-out ran out.
  if (r.count < bytes.size()) fail(PortFailure::Op::Write, syserr::kTimeout, true);
}

void ComAsync::read(const Value& count) {
  int32_t asked = count.toInt();
  if (!open_) return;
  // Ask only for what is waiting: under Wine a read with nothing waiting
  // would never complete, and on Windows it returns at once anyway.
  uint32_t waiting = 0;
  SerialResult q = device_.bytesWaiting(waiting);
  if (!q.ok) return readFailed(q.error, false);
  uint32_t n = std::min<uint32_t>(waiting, static_cast<uint32_t>(std::max<int32_t>(asked, 0)));
  if (n == 0) return onRead.fire(Value::text(""));
  IoResult r = device_.read(n, waitBoundMs(n));
  if (r.status == IoStatus::Done) return onRead.fire(Value::text(r.data.substr(0, r.count)));
  readFailed(r.error, r.status == IoStatus::TimedOut);
}

// A read that failed on an open port reads as nothing arrived. Staying silent
// instead would leave the echo detection on its last verdict, and a needle
// that was twitching would go on saying "RX found" for a pulled adapter.
void ComAsync::readFailed(uint32_t error, bool timedOut) {
  fail(PortFailure::Op::Read, error, timedOut);
  onRead.fire(Value::text(""));
}

void ComAsync::purgeInput(const Value&) {
  if (open_) device_.purge(kPurgeRxClear);
}

void ComAsync::fail(PortFailure::Op op, uint32_t error, bool timedOut) {
  if (onFailure) onFailure(PortFailure{op, portName_, error, timedOut});
}

}  // namespace el
