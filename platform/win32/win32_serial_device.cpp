// The serial device on the Windows communications API: one overlapped
// handle, and every write or read waited for on its own event for a bounded
// time, cancelled when the time runs out. An operation that does not even
// finish after its cancellation keeps its buffer and record alive (they are
// leaked on purpose) so the driver never writes into freed memory.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/win32/win32_text.h"
#include "platform/win32/win32_serial.h"

namespace win32 {

namespace {

using el::IoResult;
using el::IoStatus;
using el::SerialResult;

// The DCB's bit fields are one DWORD right after BaudRate.
static_assert(sizeof(DCB) == 28, "DCB layout");
static_assert(offsetof(DCB, BaudRate) == 4 && offsetof(DCB, wReserved) == 12, "DCB layout");
constexpr size_t kFlagsOffset = 8;

// How long a cancelled operation may take to finish cancelling.
constexpr DWORD kCancelWaitMs = 1000;

SerialResult result(BOOL ok) {
  if (ok) return {};
  return {false, GetLastError()};
}

// One overlapped operation: its record, event and buffer live together.
struct Pending {
  OVERLAPPED ov{};
  std::string buffer;
  Pending() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~Pending() {
    if (ov.hEvent) CloseHandle(ov.hEvent);
  }
};

class Win32SerialDevice : public el::SerialDevice {
 public:
  ~Win32SerialDevice() override { close(); }

  SerialResult createFile(const std::string& path) override {
    close();
    // Device paths are Windows-1251 like every text of the program.
    h_ = CreateFileW(wide1251(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
    return result(h_ != INVALID_HANDLE_VALUE);
  }

  SerialResult getCommState(el::CommState& s) override {
    DCB d{};
    d.DCBlength = sizeof(DCB);
    if (!GetCommState(h_, &d)) return result(FALSE);
    s.length = d.DCBlength;
    s.baudRate = d.BaudRate;
    std::memcpy(&s.flags, reinterpret_cast<const char*>(&d) + kFlagsOffset, 4);
    s.reserved = d.wReserved;
    s.xonLim = d.XonLim;
    s.xoffLim = d.XoffLim;
    s.byteSize = d.ByteSize;
    s.parity = d.Parity;
    s.stopBits = d.StopBits;
    s.xonChar = d.XonChar;
    s.xoffChar = d.XoffChar;
    s.errorChar = d.ErrorChar;
    s.eofChar = d.EofChar;
    s.evtChar = d.EvtChar;
    s.reserved1 = d.wReserved1;
    return {};
  }

  SerialResult setCommState(const el::CommState& s) override {
    DCB d{};
    d.DCBlength = s.length;
    d.BaudRate = s.baudRate;
    std::memcpy(reinterpret_cast<char*>(&d) + kFlagsOffset, &s.flags, 4);
    d.wReserved = s.reserved;
    d.XonLim = s.xonLim;
    d.XoffLim = s.xoffLim;
    d.ByteSize = s.byteSize;
    d.Parity = s.parity;
    d.StopBits = s.stopBits;
    d.XonChar = s.xonChar;
    d.XoffChar = s.xoffChar;
    d.ErrorChar = s.errorChar;
    d.EofChar = s.eofChar;
    d.EvtChar = s.evtChar;
    d.wReserved1 = s.reserved1;
    return result(SetCommState(h_, &d));
  }

  SerialResult purge(uint32_t flags) override { return result(PurgeComm(h_, flags)); }

  SerialResult setupComm(uint32_t in, uint32_t out) override { return result(SetupComm(h_, in, out)); }

  SerialResult setCommTimeouts(const el::CommTimeouts& t) override {
    COMMTIMEOUTS c{t.readInterval, t.readTotalMultiplier, t.readTotalConstant,
                   t.writeTotalMultiplier, t.writeTotalConstant};
    return result(SetCommTimeouts(h_, &c));
  }

  SerialResult setCommMask(uint32_t mask) override { return result(SetCommMask(h_, mask)); }

  IoResult write(const std::string& bytes, uint32_t timeoutMs) override {
    auto p = std::make_unique<Pending>();
    p->buffer = bytes;
    if (!p->ov.hEvent) return {IoStatus::StartFailed, GetLastError(), 0, {}};
    BOOL ok = WriteFile(h_, p->buffer.data(), static_cast<DWORD>(p->buffer.size()), nullptr, &p->ov);
    IoResult r = complete(std::move(p), ok, timeoutMs);
    r.data.clear();
    return r;
  }

  SerialResult bytesWaiting(uint32_t& count) override {
    DWORD errors = 0;
    COMSTAT st{};
    count = 0;
    if (!ClearCommError(h_, &errors, &st)) return result(FALSE);
    count = st.cbInQue;
    return {};
  }

  IoResult read(uint32_t count, uint32_t timeoutMs) override {
    auto p = std::make_unique<Pending>();
    p->buffer.assign(count, '\0');
    if (!p->ov.hEvent) return {IoStatus::StartFailed, GetLastError(), 0, {}};
    BOOL ok = ReadFile(h_, &p->buffer[0], count, nullptr, &p->ov);
    return complete(std::move(p), ok, timeoutMs);
  }

  void close() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

  std::string errorText(uint32_t code) override {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (n && text) out = from1251Wide(text, n);
    if (text) LocalFree(text);
    return out;
  }

 private:
  // Waits for a started operation within the bound; the read data, if any,
  // is the buffer cut to the count.
  IoResult complete(std::unique_ptr<Pending> p, BOOL startedOk, uint32_t timeoutMs) {
    if (!startedOk) {
      DWORD e = GetLastError();
      if (e != ERROR_IO_PENDING) return {IoStatus::StartFailed, e, 0, {}};
      if (WaitForSingleObject(p->ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
        CancelIoEx(h_, &p->ov);
        if (WaitForSingleObject(p->ov.hEvent, kCancelWaitMs) != WAIT_OBJECT_0)
          p.release();  // still in the driver's hands: never free it
        return {IoStatus::TimedOut, ERROR_TIMEOUT, 0, {}};
      }
    }
    DWORD n = 0;
    if (!GetOverlappedResult(h_, &p->ov, &n, FALSE)) return {IoStatus::WaitFailed, GetLastError(), 0, {}};
    p->buffer.resize(n < p->buffer.size() ? n : p->buffer.size());
    return {IoStatus::Done, 0, n, std::move(p->buffer)};
  }

  HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<el::SerialDevice> makeWin32SerialDevice() {
  return std::make_unique<Win32SerialDevice>();
}

}  // namespace win32
