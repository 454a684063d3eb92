/*
 * Implements the recording serial fake. Every port call goes through call(), which logs it, adds
 * it to the shared trace and decides failure before the method's own checks. open() closes any
 * held port first, write() charges the fake clock for the bytes the far end takes, and read()
 * drains input from the front.
 */
#include "tests/fakes/fake_serial.h"

namespace fake {

using namespace el;

// A configured failure wins over every other state, so even Open can be failed; otherwise any call
// but Open fails with Other while no port is open, and with Removed once the held port's device
// was unplugged.
SerialStatus FakeSerial::call(Call c, const std::string& entry) {
  log.push_back(entry);
  if (trace) trace->push_back("serial " + entry);
  auto it = failures.find(c);
  if (it != failures.end()) return it->second;
  if (!open_ && c != Call::Open) return {SerialError::Other, 6};  // no handle
  if (dead_ && c != Call::Open) return {SerialError::Removed, 1167};
  return {};
}

void FakeSerial::unplug(const std::string& name) {
  ports.erase(name);
  if (open_ && openName == name) dead_ = true;
}

SerialStatus FakeSerial::open(const std::string& name, const LineSettings& s) {
  // Because this close runs first, a failed open leaves no port open.
  if (open_) close();  // one port at a time
  SerialStatus r = call(Call::Open, "open " + name);
  if (!r.ok()) return r;
  if (!ports.count(name)) return {SerialError::NotFound, 2};
  if (busy.count(name)) return {SerialError::InUse, 5};
  if (refused.count(name)) return {SerialError::AccessDenied, 13};
  open_ = true;
  dead_ = false;
  openName = name;
  settings = s;
  input.clear();  // opening discards both queues
  return r;
}

SerialStatus FakeSerial::write(const std::string& bytes, uint32_t timeoutMs, size_t& written) {
  written = 0;
  writeBounds.push_back(timeoutMs);
  SerialStatus r = call(Call::Write, "write " + std::to_string(bytes.size()));
  if (r.error == SerialError::TimedOut && clock_) clock_->advanceUs(int64_t(timeoutMs) * 1000);
  if (!r.ok()) return r;
  // Example: room 4 and 10 bytes: 4 are sent, room drops to 0, the clock moves by the whole bound
  // and the write ends TimedOut.
  bool stalls = room && *room < bytes.size();
  size_t n = stalls ? *room : bytes.size();
  if (room) *room -= n;
  // Example: 8 data bits, no parity and one stop bit make 10 bits, so 96 bytes at 9600 baud take
  // 100000 us.
  int bitsPerByte = 1 + settings.dataBits + (settings.parity != Parity::None) +
                    (settings.stopBits == StopBits::Two ? 2 : 1);
  uint32_t baud = settings.baudRate ? settings.baudRate : 9600;
  if (clock_) clock_->advanceUs(stalls ? int64_t(timeoutMs) * 1000 : int64_t(n) * bitsPerByte * 1000000 / baud);
  if (n) bytesWritten.push_back(bytes.substr(0, n));
  if (loopback) input += bytes.substr(0, n);
  written = n;
  if (stalls) return {SerialError::TimedOut, 1460};
  return r;
}

SerialStatus FakeSerial::read(size_t maxBytes, std::string& out) {
  out.clear();
  SerialStatus r = call(Call::Read, "read " + std::to_string(maxBytes));
  if (!r.ok()) return r;
  out = input.substr(0, maxBytes);
  input.erase(0, out.size());
  return r;
}

SerialStatus FakeSerial::discardInput() {
  SerialStatus r = call(Call::DiscardInput, "discardInput");
  if (r.ok()) input.clear();
  return r;
}

void FakeSerial::close() {
  log.push_back("close");
  if (trace) trace->push_back("serial close");
  if (open_) input.clear();  // closing discards both queues
  open_ = false;
  dead_ = false;
}

std::optional<std::vector<std::string>> FakePortList::names() {
  if (!values) return std::nullopt;
  std::vector<std::string> out;
  // Values whose cleaned name is empty are dropped.
  for (const std::string& data : *values)
    if (!el::portNameFrom(data).empty()) out.push_back(el::portNameFrom(data));
  return out;
}

}  // namespace fake
