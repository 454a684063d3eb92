// The serial port on the Windows communications API, with the pieces its
// own tests under Wine look at: the DCB and time-outs built from the line
// settings, the mapping of Windows error codes to portable reasons, and the
// system calls it makes, which a test can watch or make fail.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/com_ports.h"
#include "platform/serial_port.h"

namespace win32 {

// The driver's record for the line settings: the one the driver reported,
// with everything the program decides set. The error, end-of-file and
// reserved fields keep the driver's values.
DCB dcbFor(const el::LineSettings& s, DCB driver);
COMMTIMEOUTS timeoutsFor(const el::LineSettings& s);

// Why a call failed, from its Windows error code. Some codes mean something
// else on a port that is open: a pulled USB adapter reports one of them,
// depending on its driver, and Wine says "not ready" when the
// pseudo-terminal behind the port has ended. Windows refuses a port another
// program holds with "access denied"; Wine opens such a port all the same,
// and says "access denied" for a device the user may not open (outside the
// dialout group), so under Wine it means no permission.
el::SerialError reasonOf(DWORD code, bool portWasOpen, bool underWine = false);
// Whether the program runs under Wine, whose ntdll tells its version.
bool runningUnderWine();

// The system calls the port makes, the system's own unless a test says
// otherwise.
struct CommCalls {
  decltype(&::CreateFileW) createFile = ::CreateFileW;
  decltype(&::GetCommState) getCommState = ::GetCommState;
  decltype(&::PurgeComm) purgeComm = ::PurgeComm;
  decltype(&::SetupComm) setupComm = ::SetupComm;
  decltype(&::SetCommState) setCommState = ::SetCommState;
  decltype(&::SetCommTimeouts) setCommTimeouts = ::SetCommTimeouts;
  decltype(&::SetCommMask) setCommMask = ::SetCommMask;
  decltype(&::ClearCommError) clearCommError = ::ClearCommError;
  decltype(&::WriteFile) writeFile = ::WriteFile;
  decltype(&::ReadFile) readFile = ::ReadFile;
  decltype(&::CancelIoEx) cancelIo = ::CancelIoEx;
  decltype(&::CloseHandle) closeHandle = ::CloseHandle;
};

// One overlapped handle; every write or read is waited for on its own event
// for a bounded time and cancelled when the time runs out. An operation that
// does not even finish after its cancellation keeps its buffer and record
// alive (they are leaked on purpose, so the driver never writes into freed
// memory) and the port is closed, so no new operation joins it.
class Win32SerialPort : public el::SerialPort {
 public:
  explicit Win32SerialPort(CommCalls calls = {}) : calls_(calls) {}
  ~Win32SerialPort() override { close(); }

  el::SerialStatus open(const std::string& name, const el::LineSettings& settings) override;
  el::SerialStatus write(const std::string& bytes, uint32_t timeoutMs, size_t& written) override;
  el::SerialStatus read(size_t maxBytes, std::string& out) override;
  el::SerialStatus discardInput() override;
  void close() override;
  std::string errorText(uint32_t code) override;
  std::string portFor(const std::string& picked) const override { return el::comPortFor(picked); }

  HANDLE handle() const { return h_; }
  // Operations given up inside the driver since this port was made.
  int leakedOperations() const { return leaked_; }

 private:
  struct Pending;
  el::SerialStatus complete(Pending& p, BOOL startedOk, uint32_t timeoutMs, DWORD& count, bool& stuck);
  el::SerialStatus onOpenPort(DWORD code) const { return {reasonOf(code, true), code}; }

  CommCalls calls_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
  el::LineSettings settings_;
  int leaked_ = 0;
};

}  // namespace win32
