// The serial device at the level of the Windows communications calls the
// channel relies on. The order of the calls, what each failure means and
// what the program shows are decided by the portable code above this; the
// Win32 side only makes the calls. Every call reports success plus the
// system's error code, so a failure can be told to the user.
#pragma once
#include <cstdint>
#include <string>

namespace el {

// The driver's line settings: every field of the Windows DCB record, with
// its bit fields kept together as the one 32-bit flag word they are.
struct CommState {
  uint32_t length = 0;  // DCBlength
  uint32_t baudRate = 0;
  uint32_t flags = 0;
  uint16_t reserved = 0;
  uint16_t xonLim = 0;
  uint16_t xoffLim = 0;
  uint8_t byteSize = 0;
  uint8_t parity = 0;
  uint8_t stopBits = 0;
  char xonChar = 0;
  char xoffChar = 0;
  char errorChar = 0;
  char eofChar = 0;
  char evtChar = 0;
  uint16_t reserved1 = 0;
};

// Bits of the flag word, as Windows lays them out.
namespace commflag {
constexpr uint32_t kBinary = 1u << 0;
constexpr uint32_t kParity = 1u << 1;
constexpr uint32_t kOutxCtsFlow = 1u << 2;
constexpr uint32_t kOutxDsrFlow = 1u << 3;
constexpr uint32_t kDtrControlShift = 4;  // two bits
constexpr uint32_t kDsrSensitivity = 1u << 6;
constexpr uint32_t kTxContinueOnXoff = 1u << 7;
constexpr uint32_t kOutX = 1u << 8;
constexpr uint32_t kInX = 1u << 9;
constexpr uint32_t kErrorChar = 1u << 10;
constexpr uint32_t kNull = 1u << 11;
constexpr uint32_t kRtsControlShift = 12;  // two bits
constexpr uint32_t kAbortOnError = 1u << 14;
constexpr uint32_t kDtrControlEnable = 1;  // DTR_CONTROL_ENABLE
constexpr uint32_t kRtsControlEnable = 1;  // RTS_CONTROL_ENABLE
}  // namespace commflag

constexpr uint8_t kNoParity = 0;
constexpr uint8_t kOneStopBit = 0;

struct CommTimeouts {
  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;
};

constexpr uint32_t kPurgeTxAbort = 0x1;
constexpr uint32_t kPurgeRxAbort = 0x2;
constexpr uint32_t kPurgeTxClear = 0x4;
constexpr uint32_t kPurgeRxClear = 0x8;
constexpr uint32_t kPurgeAll = kPurgeTxAbort | kPurgeRxAbort | kPurgeTxClear | kPurgeRxClear;

// Windows error codes the portable code tells apart.
namespace syserr {
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kNotReady = 21;
constexpr uint32_t kBadCommand = 22;
constexpr uint32_t kGenFailure = 31;
constexpr uint32_t kSharingViolation = 32;
constexpr uint32_t kNoSuchDevice = 433;
constexpr uint32_t kOperationAborted = 995;
constexpr uint32_t kIoDevice = 1117;
constexpr uint32_t kDeviceNotConnected = 1167;
constexpr uint32_t kTimeout = 1460;
constexpr uint32_t kDeviceRemoved = 1617;
}  // namespace syserr

struct SerialResult {
  bool ok = true;
  uint32_t error = 0;
};

enum class IoStatus {
  Done,         // completed; `count` bytes moved
  StartFailed,  // the call failed at once, not even queued
  WaitFailed,   // queued, then completed with an error
  TimedOut,     // not complete within the bound: cancelled
};

struct IoResult {
  IoStatus status = IoStatus::Done;
  uint32_t error = 0;
  uint32_t count = 0;
  std::string data;  // read: the bytes read
};

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // An exclusive handle for overlapped I/O, opened on an existing device.
  // The device holds at most one handle; calls below act on it.
  virtual SerialResult createFile(const std::string& path) = 0;
  virtual SerialResult getCommState(CommState& state) = 0;
  virtual SerialResult setCommState(const CommState& state) = 0;
  virtual SerialResult purge(uint32_t flags) = 0;
  virtual SerialResult setupComm(uint32_t inQueue, uint32_t outQueue) = 0;
  virtual SerialResult setCommTimeouts(const CommTimeouts& t) = 0;
  virtual SerialResult setCommMask(uint32_t mask) = 0;
  // Waits at most timeoutMs for completion; past that the write is
  // cancelled and reported as TimedOut.
  virtual IoResult write(const std::string& bytes, uint32_t timeoutMs) = 0;
  // Received bytes not yet read, as the driver counts them.
  virtual SerialResult bytesWaiting(uint32_t& count) = 0;
  // Reads up to count bytes, waiting at most timeoutMs as write does.
  virtual IoResult read(uint32_t count, uint32_t timeoutMs) = 0;
  virtual void close() = 0;
  // The system's own description of an error code, in Windows-1251.
  virtual std::string errorText(uint32_t code) = 0;
};

}  // namespace el
