// The serial port on the Windows communications API (see the header).
#include "platform/win32/win32_serial_port.h"

#include <algorithm>
#include <memory>

#include "platform/win32/win32_serial.h"
#include "platform/win32/win32_text.h"

namespace win32 {

using el::SerialError;
using el::SerialStatus;

namespace {

// How long a cancelled operation may take to finish cancelling.
constexpr DWORD kCancelWaitMs = 1000;

// "A device which does not exist was specified"; MinGW's headers lack its name.
constexpr DWORD kNoSuchDevice = 433;

constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

bool isAnyOf(DWORD code, std::initializer_list<DWORD> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

DCB dcbFor(const el::LineSettings& s, DCB d) {
  d.DCBlength = sizeof(DCB);
  d.BaudRate = s.baudRate;
  // Binary; no parity check unless there is parity; no flow control of any
  // kind and no character replaced or dropped; DTR and RTS as asked.
  d.fBinary = TRUE;
  d.fParity = s.parity != el::Parity::None;
  d.fOutxCtsFlow = FALSE;
  d.fOutxDsrFlow = FALSE;
  d.fDtrControl = s.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  d.fDsrSensitivity = FALSE;
  d.fTXContinueOnXoff = FALSE;
  d.fOutX = FALSE;
  d.fInX = FALSE;
  d.fErrorChar = FALSE;
  d.fNull = FALSE;
  d.fRtsControl = s.rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  d.fAbortOnError = FALSE;
  d.fDummy2 = 0;
  // Unused without XON/XOFF flow control, but set as a driver expects them.
  WORD limit = static_cast<WORD>(std::min<uint32_t>(s.inQueue / 4, 0xFFFF));
  d.XonLim = limit;
  d.XoffLim = limit;
  d.ByteSize = s.dataBits;
  d.Parity = s.parity == el::Parity::Odd    ? ODDPARITY
             : s.parity == el::Parity::Even ? EVENPARITY
                                            : NOPARITY;
  d.StopBits = s.stopBits == el::StopBits::Two ? TWOSTOPBITS : ONESTOPBIT;
  d.XonChar = 17;
  d.XoffChar = 19;
  d.EvtChar = 0;
  return d;
}

COMMTIMEOUTS timeoutsFor(const el::LineSettings& s) {
  // A read returns at once with whatever has arrived; a write of n bytes
  // gives up after constant + n * per byte.
  return {MAXDWORD, 0, 0, s.writeTimeoutPerByteMs, s.writeTimeoutConstantMs};
}

bool runningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

SerialError reasonOf(DWORD code, bool portWasOpen, bool underWine) {
  if (isAnyOf(code, {ERROR_BAD_COMMAND, ERROR_GEN_FAILURE, kNoSuchDevice, ERROR_IO_DEVICE,
                     ERROR_DEVICE_NOT_CONNECTED, ERROR_DEVICE_REMOVED}))
    return SerialError::Removed;
  if (!portWasOpen) {
    if (isAnyOf(code, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND})) return SerialError::NotFound;
    if (code == ERROR_ACCESS_DENIED && underWine) return SerialError::AccessDenied;
    if (isAnyOf(code, {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION})) return SerialError::InUse;
  } else if (isAnyOf(code, {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
                            ERROR_NOT_READY})) {
    return SerialError::Removed;
  }
  return SerialError::Other;
}

// One overlapped operation: its record, event and buffer live together.
struct Win32SerialPort::Pending {
  OVERLAPPED ov{};
  std::string buffer;
  Pending() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~Pending() {
    if (ov.hEvent) CloseHandle(ov.hEvent);
  }
};

SerialStatus Win32SerialPort::open(const std::string& name, const el::LineSettings& settings) {
  close();
  // Port names are Windows-1251 like every text of the program.
  h_ = calls_.createFile(wide1251("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h_ == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return {reasonOf(e, false, runningUnderWine()), e};
  }
  // The set-up steps on the fresh handle, in order; the first failure closes it.
  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  BOOL ok = calls_.getCommState(h_, &dcb);
  if (ok) dcb = dcbFor(settings, dcb);
  if (ok) ok = calls_.purgeComm(h_, kPurgeAll);
  if (ok) ok = calls_.setupComm(h_, settings.inQueue, settings.outQueue);
  if (ok) ok = calls_.setCommState(h_, &dcb);
  COMMTIMEOUTS timeouts = timeoutsFor(settings);
  if (ok) ok = calls_.setCommTimeouts(h_, &timeouts);
  if (ok) ok = calls_.setCommMask(h_, 0);
  if (ok) {
    settings_ = settings;
    return {};
  }
  DWORD e = GetLastError();
  calls_.closeHandle(h_);
  h_ = INVALID_HANDLE_VALUE;
  return {reasonOf(e, false), e};
}

void Win32SerialPort::close() {
  if (h_ == INVALID_HANDLE_VALUE) return;
  calls_.purgeComm(h_, kPurgeAll);
  calls_.closeHandle(h_);
  h_ = INVALID_HANDLE_VALUE;
}

SerialStatus Win32SerialPort::discardInput() {
  if (h_ == INVALID_HANDLE_VALUE) return onOpenPort(ERROR_INVALID_HANDLE);
  if (!calls_.purgeComm(h_, PURGE_RXCLEAR)) return onOpenPort(GetLastError());
  return {};
}

SerialStatus Win32SerialPort::write(const std::string& bytes, uint32_t timeoutMs, size_t& written) {
  written = 0;
  if (h_ == INVALID_HANDLE_VALUE) return onOpenPort(ERROR_INVALID_HANDLE);
  if (bytes.empty()) return {};
  auto p = std::make_unique<Pending>();
  if (!p->ov.hEvent) return onOpenPort(GetLastError());
  p->buffer = bytes;
  BOOL ok =
      calls_.writeFile(h_, p->buffer.data(), static_cast<DWORD>(p->buffer.size()), nullptr, &p->ov);
  DWORD n = 0;
  bool stuck = false;
  SerialStatus st = complete(*p, ok, timeoutMs, n, stuck);
  if (stuck) p.release();
  written = n;
  // The driver ends a write early only when its own time-out ran out.
  if (st.ok() && n < bytes.size()) return {SerialError::TimedOut, ERROR_TIMEOUT};
  return st;
}

SerialStatus Win32SerialPort::read(size_t maxBytes, std::string& out) {
  out.clear();
  if (h_ == INVALID_HANDLE_VALUE) return onOpenPort(ERROR_INVALID_HANDLE);
  // Ask only for what is waiting: under Wine a read with nothing waiting
  // would never complete, and on Windows it returns at once anyway.
  DWORD errors = 0;
  COMSTAT stat{};
  if (!calls_.clearCommError(h_, &errors, &stat)) return onOpenPort(GetLastError());
  DWORD want = static_cast<DWORD>(std::min<size_t>(stat.cbInQue, maxBytes));
  if (want == 0) return {};
  auto p = std::make_unique<Pending>();
  if (!p->ov.hEvent) return onOpenPort(GetLastError());
  p->buffer.assign(want, '\0');
  BOOL ok = calls_.readFile(h_, &p->buffer[0], want, nullptr, &p->ov);
  DWORD n = 0;
  bool stuck = false;
  // Bytes already waiting come at once; the bound is for a driver that does not.
  SerialStatus st = complete(*p, ok, el::transferBoundMs(settings_, want), n, stuck);
  if (stuck) {
    p.release();
    return st;
  }
  if (st.ok()) out = p->buffer.substr(0, std::min<size_t>(n, want));
  return st;
}

// Waits for a started operation within the bound; past it the operation is
// cancelled, and one that does not even finish cancelling is `stuck`: its
// record stays with the driver and the port is closed.
SerialStatus Win32SerialPort::complete(Pending& p, BOOL startedOk, uint32_t timeoutMs,
                                       DWORD& count, bool& stuck) {
  count = 0;
  if (!startedOk) {
    DWORD e = GetLastError();
    if (e != ERROR_IO_PENDING) return onOpenPort(e);
    if (WaitForSingleObject(p.ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
      calls_.cancelIo(h_, &p.ov);
      if (WaitForSingleObject(p.ov.hEvent, kCancelWaitMs) != WAIT_OBJECT_0) {
        stuck = true;
        ++leaked_;
        close();
      } else {
        GetOverlappedResult(h_, &p.ov, &count, FALSE);  // what went through before the cancel
      }
      return {SerialError::TimedOut, ERROR_TIMEOUT};
    }
  }
  if (!GetOverlappedResult(h_, &p.ov, &count, FALSE)) return onOpenPort(GetLastError());
  return {};
}

std::string Win32SerialPort::errorText(uint32_t code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n && text) out = from1251Wide(text, n);
  if (text) LocalFree(text);
  return out;
}

std::unique_ptr<el::SerialPort> makeSerialPort() { return std::make_unique<Win32SerialPort>(); }

}  // namespace win32
