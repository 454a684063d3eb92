#include "tests/fakes/fake_serial.h"

namespace fake {

using namespace el;

void FakeSerial::addPort(const std::string& name) { paths.insert("\\\\.\\" + name); }

CommState FakeSerial::defaultDriverState() {
  // Roughly what a driver reports for a port nobody has set up: odd values
  // everywhere, so a field the channel forgets to set shows.
  CommState s;
  s.length = 28;
  s.baudRate = 115200;
  s.flags = 0xFFFFFFFF;
  s.reserved = 0;
  s.xonLim = 2048;
  s.xoffLim = 512;
  s.byteSize = 7;
  s.parity = 2;
  s.stopBits = 2;
  s.xonChar = 1;
  s.xoffChar = 2;
  s.errorChar = '?';
  s.eofChar = 26;
  s.evtChar = 5;
  return s;
}

SerialResult FakeSerial::step(Step s, const std::string& entry) {
  log.push_back(entry);
  if (trace) trace->push_back("serial " + entry);
  auto it = failures.find(s);
  if (it != failures.end()) return {false, it->second.error};
  if (!open_ && s != Step::CreateFile) return {false, syserr::kInvalidHandle};
  return {};
}

SerialResult FakeSerial::createFile(const std::string& path) {
  SerialResult r = step(Step::CreateFile, "createFile " + path);
  if (!r.ok) return r;
  if (!paths.count(path)) return {false, syserr::kFileNotFound};
  if (busy.count(path)) return {false, syserr::kAccessDenied};
  open_ = true;
  openPath = path;
  return r;
}

SerialResult FakeSerial::getCommState(CommState& state) {
  SerialResult r = step(Step::GetCommState, "getCommState");
  if (r.ok) state = driverState;
  return r;
}

SerialResult FakeSerial::setCommState(const CommState& state) {
  SerialResult r = step(Step::SetCommState, "setCommState");
  if (r.ok) setState = state;
  return r;
}

SerialResult FakeSerial::purge(uint32_t flags) {
  SerialResult r = step(Step::Purge, "purge " + std::to_string(flags));
  if (r.ok && (flags & kPurgeRxClear)) input.clear();
  return r;
}

SerialResult FakeSerial::setupComm(uint32_t in, uint32_t out) {
  SerialResult r = step(Step::SetupComm, "setupComm " + std::to_string(in) + " " + std::to_string(out));
  if (r.ok) {
    inQueue = in;
    outQueue = out;
  }
  return r;
}

SerialResult FakeSerial::setCommTimeouts(const CommTimeouts& t) {
  SerialResult r = step(Step::SetCommTimeouts, "setCommTimeouts");
  if (r.ok) timeouts = t;
  return r;
}

SerialResult FakeSerial::setCommMask(uint32_t m) {
  SerialResult r = step(Step::SetCommMask, "setCommMask " + std::to_string(m));
  if (r.ok) mask = m;
  return r;
}

IoResult FakeSerial::ioFailure(const SerialResult& r, Step s, uint32_t timeoutMs) {
  auto it = failures.find(s);
  IoStatus how = it == failures.end() ? IoStatus::StartFailed : it->second.how;
  if (how == IoStatus::TimedOut) {
    if (clock_) clock_->advanceUs(int64_t(timeoutMs) * 1000);
    return {how, syserr::kTimeout, 0, {}};
  }
  return {how, r.error, 0, {}};
}

IoResult FakeSerial::write(const std::string& bytes, uint32_t timeoutMs) {
  waitBounds.push_back(timeoutMs);
  SerialResult r = step(Step::Write, "write " + std::to_string(bytes.size()));
  if (!r.ok) return ioFailure(r, Step::Write, timeoutMs);
  uint32_t baud = setState.baudRate ? setState.baudRate : 9600;
  if (clock_) clock_->advanceUs(int64_t(bytes.size()) * 10 * 1000000 / baud);
  bytesWritten.push_back(bytes);
  if (loopback) input += bytes;
  return {IoStatus::Done, 0, static_cast<uint32_t>(bytes.size()), {}};
}

SerialResult FakeSerial::bytesWaiting(uint32_t& count) {
  SerialResult r = step(Step::BytesWaiting, "bytesWaiting");
  count = r.ok ? static_cast<uint32_t>(input.size()) : 0;
  return r;
}

IoResult FakeSerial::read(uint32_t count, uint32_t timeoutMs) {
  waitBounds.push_back(timeoutMs);
  SerialResult r = step(Step::Read, "read " + std::to_string(count));
  if (!r.ok) return ioFailure(r, Step::Read, timeoutMs);
  std::string got = input.substr(0, count);
  input.erase(0, got.size());
  return {IoStatus::Done, 0, static_cast<uint32_t>(got.size()), got};
}

void FakeSerial::close() {
  log.push_back("close");
  if (trace) trace->push_back("serial close");
  open_ = false;
}

}  // namespace fake
