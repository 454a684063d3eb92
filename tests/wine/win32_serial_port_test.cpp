// The Win32 serial port's own calls under Wine: the exact line settings and
// time-outs that reach the driver and the order of the set-up calls, what a
// failing call leaves behind, the mapping of Windows error codes, and the
// bounded waits, down to an operation that will not even cancel. The system
// calls are watched (and made to fail) through the port's CommCalls.
// Environment as in serial_wine_test.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_serial_port.h"

using el::SerialError;
using el::SerialStatus;
using win32::Win32SerialPort;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

uint32_t flagWord(const DCB& d) {
  static_assert(sizeof(DCB) == 28 && offsetof(DCB, BaudRate) == 4, "DCB layout");
  uint32_t w = 0;
  std::memcpy(&w, reinterpret_cast<const char*>(&d) + 8, 4);  // the bit fields after BaudRate
  return w;
}

// What the watched calls saw, and the one call made to fail.
struct Watch {
  std::vector<std::string> calls;
  std::string failing;
  DWORD failCode = 0;
  DCB stateReported{}, stateSet{};
  COMMTIMEOUTS timeoutsSet{};
  DWORD fakeWaiting = 0;  // when not 0, ClearCommError reports this many waiting
  bool cancelDoesNothing = false;

  bool call(const std::string& entry) {
    calls.push_back(entry);
    if (failing.empty() || entry.rfind(failing, 0) != 0) return true;
    SetLastError(failCode);
    return false;
  }
};
Watch watch;

std::string narrow(const wchar_t* w) {
  std::string s;
  for (; *w; ++w) s += static_cast<char>(*w);
  return s;
}

win32::CommCalls watchedCalls() {
  win32::CommCalls c;
  c.createFile = [](LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how,
                    DWORD flags, HANDLE tmpl) -> HANDLE {
    if (!watch.call("createFile " + narrow(name))) return INVALID_HANDLE_VALUE;
    return CreateFileW(name, access, share, sa, how, flags, tmpl);
  };
  c.getCommState = [](HANDLE h, LPDCB d) -> BOOL {
    if (!watch.call("getCommState") || !GetCommState(h, d)) return FALSE;
    watch.stateReported = *d;
    return TRUE;
  };
  c.purgeComm = [](HANDLE h, DWORD f) -> BOOL {
    return watch.call("purgeComm " + std::to_string(f)) && PurgeComm(h, f);
  };
  c.setupComm = [](HANDLE h, DWORD in, DWORD out) -> BOOL {
    return watch.call("setupComm " + std::to_string(in) + " " + std::to_string(out)) && SetupComm(h, in, out);
  };
  c.setCommState = [](HANDLE h, LPDCB d) -> BOOL {
    watch.stateSet = *d;
    return watch.call("setCommState") && SetCommState(h, d);
  };
  c.setCommTimeouts = [](HANDLE h, LPCOMMTIMEOUTS t) -> BOOL {
    watch.timeoutsSet = *t;
    return watch.call("setCommTimeouts") && SetCommTimeouts(h, t);
  };
  c.setCommMask = [](HANDLE h, DWORD m) -> BOOL {
    return watch.call("setCommMask " + std::to_string(m)) && SetCommMask(h, m);
  };
  c.clearCommError = [](HANDLE h, LPDWORD e, LPCOMSTAT st) -> BOOL {
    if (!watch.call("clearCommError") || !ClearCommError(h, e, st)) return FALSE;
    if (watch.fakeWaiting) st->cbInQue = watch.fakeWaiting;
    return TRUE;
  };
  c.writeFile = [](HANDLE h, LPCVOID b, DWORD n, LPDWORD done, LPOVERLAPPED ov) -> BOOL {
    return watch.call("writeFile " + std::to_string(n)) && WriteFile(h, b, n, done, ov);
  };
  c.readFile = [](HANDLE h, LPVOID b, DWORD n, LPDWORD done, LPOVERLAPPED ov) -> BOOL {
    return watch.call("readFile " + std::to_string(n)) && ReadFile(h, b, n, done, ov);
  };
  c.cancelIo = [](HANDLE h, LPOVERLAPPED ov) -> BOOL {
    watch.calls.push_back("cancelIo");
    return watch.cancelDoesNothing ? TRUE : CancelIoEx(h, ov);
  };
  c.closeHandle = [](HANDLE h) -> BOOL {
    watch.calls.push_back("closeHandle");
    return CloseHandle(h);
  };
  return c;
}

class WatchedPort : public ::testing::Test {
 protected:
  void SetUp() override {
    watch = Watch{};
    if (env("TXRX_PAIR_A").empty()) GTEST_SKIP() << "no pseudo-terminal pair mapped";
  }
  Win32SerialPort port{watchedCalls()};
};

const std::vector<std::string> kOpenCalls(const std::string& name) {
  return {"createFile \\\\.\\" + name, "getCommState", "purgeComm 15", "setupComm 4096 4096",
          "setCommState", "setCommTimeouts", "setCommMask 0"};
}

}  // namespace

TEST(LineRecord, IsBuiltFromTheLineSettingsOnTheDriversOwn) {
  DCB driver;
  std::memset(&driver, 0xA5, sizeof driver);  // odd values everywhere
  DCB d = win32::dcbFor(el::LineSettings{}, driver);
  EXPECT_EQ(d.DCBlength, 28u);
  EXPECT_EQ(d.BaudRate, 9600u);
  EXPECT_EQ(flagWord(d), 0x1011u);  // fBinary, DTR enabled, RTS enabled; nothing else
  EXPECT_EQ(d.XonLim, 1024);
  EXPECT_EQ(d.XoffLim, 1024);
  EXPECT_EQ(d.ByteSize, 8);
  EXPECT_EQ(d.Parity, NOPARITY);
  EXPECT_EQ(d.StopBits, ONESTOPBIT);
  EXPECT_EQ(d.XonChar, 17);
  EXPECT_EQ(d.XoffChar, 19);
  EXPECT_EQ(d.EvtChar, 0);
  // What the program does not decide stays as the driver reported it.
  EXPECT_EQ(d.ErrorChar, driver.ErrorChar);
  EXPECT_EQ(d.EofChar, driver.EofChar);
  EXPECT_EQ(d.wReserved, driver.wReserved);
  EXPECT_EQ(d.wReserved1, driver.wReserved1);

  el::LineSettings other;
  other.baudRate = 115200;
  other.dataBits = 7;
  other.parity = el::Parity::Even;
  other.stopBits = el::StopBits::Two;
  other.dtr = other.rts = false;
  other.inQueue = 1 << 20;  // a quarter of it does not fit the limits
  d = win32::dcbFor(other, driver);
  EXPECT_EQ(d.BaudRate, 115200u);
  EXPECT_EQ(flagWord(d), 0x3u);  // fBinary and fParity only
  EXPECT_EQ(d.ByteSize, 7);
  EXPECT_EQ(d.Parity, EVENPARITY);
  EXPECT_EQ(d.StopBits, TWOSTOPBITS);
  EXPECT_EQ(d.XonLim, 0xFFFF);
  other.parity = el::Parity::Odd;
  EXPECT_EQ(win32::dcbFor(other, driver).Parity, ODDPARITY);
}

TEST(LineRecord, TimeOutsReadAtOnceAndBoundEachWrite) {
  COMMTIMEOUTS t = win32::timeoutsFor(el::LineSettings{});
  EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 100u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);
}

TEST(ErrorCodes, MapToTheReasonsTheUserIsTold) {
  struct Case {
    DWORD code;
    SerialError atOpen, onOpenPort;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, SerialError::NotFound, SerialError::Removed},
      {ERROR_PATH_NOT_FOUND, SerialError::NotFound, SerialError::Other},
      // Windows refuses a port another program holds with "access denied".
      {ERROR_ACCESS_DENIED, SerialError::InUse, SerialError::Removed},
      {ERROR_SHARING_VIOLATION, SerialError::InUse, SerialError::Other},
      {ERROR_INVALID_HANDLE, SerialError::Other, SerialError::Removed},
      {ERROR_NOT_READY, SerialError::Other, SerialError::Removed},
      {ERROR_BAD_COMMAND, SerialError::Removed, SerialError::Removed},
      {ERROR_GEN_FAILURE, SerialError::Removed, SerialError::Removed},
      {433, SerialError::Removed, SerialError::Removed},  // no such device
      {ERROR_IO_DEVICE, SerialError::Removed, SerialError::Removed},
      {ERROR_DEVICE_NOT_CONNECTED, SerialError::Removed, SerialError::Removed},
      {ERROR_DEVICE_REMOVED, SerialError::Removed, SerialError::Removed},
      {ERROR_INVALID_PARAMETER, SerialError::Other, SerialError::Other},
      {ERROR_INVALID_FUNCTION, SerialError::Other, SerialError::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::reasonOf(c.code, false), c.atOpen) << c.code;
    EXPECT_EQ(win32::reasonOf(c.code, true), c.onOpenPort) << c.code;
    // Under Wine "access denied" at the open is the device's permissions.
    SerialError underWine = c.code == ERROR_ACCESS_DENIED ? SerialError::AccessDenied : c.atOpen;
    EXPECT_EQ(win32::reasonOf(c.code, false, true), underWine) << c.code;
    EXPECT_EQ(win32::reasonOf(c.code, true, true), c.onOpenPort) << c.code;
  }
  EXPECT_TRUE(win32::runningUnderWine());  // these tests run under Wine
}

TEST_F(WatchedPort, OpenSetsTheLineUpInOrderWithExactlyTheseValues) {
  std::string name = env("TXRX_PAIR_A");
  ASSERT_TRUE(port.open(name, el::LineSettings{}).ok());
  EXPECT_EQ(watch.calls, kOpenCalls(name));
  ASSERT_NE(port.handle(), INVALID_HANDLE_VALUE);

  // The record given to the driver is the one it reported, with the line's
  // settings (LineRecord above says field by field what that is).
  DCB expected = win32::dcbFor(el::LineSettings{}, watch.stateReported);
  EXPECT_EQ(std::memcmp(&watch.stateSet, &expected, sizeof(DCB)), 0);
  EXPECT_EQ(watch.stateSet.XonLim, 1024);  // Wine reads these back as 10
  EXPECT_EQ(watch.stateSet.XoffLim, 1024);

  // What the driver holds now, read back.
  DCB d{};
  d.DCBlength = sizeof d;
  ASSERT_TRUE(GetCommState(port.handle(), &d));
  EXPECT_EQ(d.BaudRate, 9600u);
  EXPECT_EQ(d.ByteSize, 8);
  EXPECT_EQ(d.Parity, NOPARITY);
  EXPECT_EQ(d.StopBits, ONESTOPBIT);
  EXPECT_EQ(flagWord(d) & 0x7FFFu, 0x1011u) << std::hex << flagWord(d);
  EXPECT_EQ(d.XonChar, 17);
  EXPECT_EQ(d.XoffChar, 19);

  COMMTIMEOUTS t{};
  ASSERT_TRUE(GetCommTimeouts(port.handle(), &t));
  EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 100u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);
  DWORD mask = 0xFFFF;
  ASSERT_TRUE(GetCommMask(port.handle(), &mask));
  EXPECT_EQ(mask, 0u);

  watch.calls.clear();
  port.close();
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"purgeComm 15", "closeHandle"}));
  EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
  port.close();  // closing a closed port does nothing
  EXPECT_EQ(watch.calls.size(), 2u);
}

TEST_F(WatchedPort, AFailingSetUpCallClosesTheHandleAndSaysWhy) {
  std::string name = env("TXRX_PAIR_A");
  std::vector<std::string> steps = kOpenCalls(name);
  struct Case {
    DWORD code;
    SerialStatus status;
  } codes[] = {
      {ERROR_INVALID_PARAMETER, {SerialError::Other, ERROR_INVALID_PARAMETER}},
      {ERROR_ACCESS_DENIED, {SerialError::InUse, ERROR_ACCESS_DENIED}},
      {ERROR_FILE_NOT_FOUND, {SerialError::NotFound, ERROR_FILE_NOT_FOUND}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const Case& c : codes) {
      watch.calls.clear();
      watch.failing = steps[i];
      watch.failCode = c.code;
      SerialStatus st = port.open(name, el::LineSettings{});
      // Refused at the open itself, under Wine that is the device's permissions.
      bool permissions = i == 0 && c.code == ERROR_ACCESS_DENIED && win32::runningUnderWine();
      EXPECT_EQ(st.error, permissions ? SerialError::AccessDenied : c.status.error) << steps[i] << " " << c.code;
      EXPECT_EQ(st.code, c.status.code) << steps[i];
      std::vector<std::string> expected(steps.begin(), steps.begin() + i + 1);
      if (i > 0) expected.push_back("closeHandle");  // the handle is never left open
      EXPECT_EQ(watch.calls, expected) << steps[i];
      EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
    }
  }
  // The same port opens once nothing fails.
  watch.failing.clear();
  EXPECT_TRUE(port.open(name, el::LineSettings{}).ok());
}

TEST_F(WatchedPort, AMissingPortIsNotFound) {
  if (env("TXRX_MISSING").empty()) GTEST_SKIP();
  SerialStatus st = port.open(env("TXRX_MISSING"), el::LineSettings{});
  EXPECT_EQ(st.error, SerialError::NotFound);
  EXPECT_EQ(st.code, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
  std::string got = "x";
  EXPECT_FALSE(port.read(100, got).ok());  // nothing open: nothing started
  EXPECT_EQ(got, "");
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"createFile \\\\.\\" + env("TXRX_MISSING")}));
}

TEST_F(WatchedPort, AReadAsksOnlyForWhatIsWaiting) {
  ASSERT_TRUE(port.open(env("TXRX_PAIR_A"), el::LineSettings{}).ok());
  watch.calls.clear();
  std::string got = "x";
  ASSERT_TRUE(port.read(100, got).ok());
  EXPECT_EQ(got, "");
  // Under Wine a read asked for more than is waiting would never complete.
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"clearCommError"}));
}

// Under Wine a read with nothing waiting never completes on its own, which
// makes it the one wait here that really runs into its bound: the port is
// told that bytes are waiting when none are.
TEST_F(WatchedPort, AReadThatDoesNotCompleteIsCancelledAtItsBound) {
  ASSERT_TRUE(port.open(env("TXRX_PAIR_A"), el::LineSettings{}).ok());
  watch.calls.clear();
  watch.fakeWaiting = 10;
  std::string got;
  DWORD start = GetTickCount();
  SerialStatus st = port.read(100, got);
  DWORD took = GetTickCount() - start;
  EXPECT_EQ(st.error, SerialError::TimedOut);
  EXPECT_EQ(st.code, static_cast<uint32_t>(ERROR_TIMEOUT));
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"clearCommError", "readFile 10", "cancelIo"}));
  // Ten bytes' bound: twice their 10.4 ms on the line, rounded up, plus a second.
  EXPECT_GE(took, 1000u);
  EXPECT_LT(took, 4000u);
  EXPECT_EQ(port.leakedOperations(), 0);
  EXPECT_NE(port.handle(), INVALID_HANDLE_VALUE);  // it cancelled: the port is still there

  // The cancelled read is gone: later bytes go to the next read.
  watch.fakeWaiting = 0;
  Win32SerialPort peer;
  ASSERT_TRUE(peer.open(env("TXRX_PAIR_B"), el::LineSettings{}).ok());
  size_t written = 0;
  ASSERT_TRUE(peer.write("after", 1000, written).ok());
  EXPECT_EQ(written, 5u);
  Sleep(300);
  ASSERT_TRUE(port.read(100, got).ok());
  EXPECT_EQ(got, "after");
}

// The far end takes nothing: once the pseudo-terminal's buffers are full, a
// write waits. It is cancelled at its bound, and the port goes on working.
TEST_F(WatchedPort, AWriteTheLineDoesNotTakeIsCancelledAtItsBound) {
  std::string name = env("TXRX_STALL");
  if (name.empty()) GTEST_SKIP() << "no port whose far end takes nothing";
  ASSERT_TRUE(port.open(name, el::LineSettings{}).ok());
  watch.calls.clear();
  std::string block(256 * 1024, 'x');  // far more than the buffers hold
  size_t written = block.size();
  DWORD start = GetTickCount();
  SerialStatus st = port.write(block, 1000, written);
  DWORD took = GetTickCount() - start;
  std::printf("a write into a full line gave up after %lu ms, %zu bytes taken\n", took, written);
  EXPECT_EQ(st.error, SerialError::TimedOut);
  EXPECT_EQ(st.code, static_cast<uint32_t>(ERROR_TIMEOUT));
  EXPECT_LT(written, block.size());
  EXPECT_GE(took, 950u);
  EXPECT_LT(took, 4000u);
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"writeFile 262144", "cancelIo"}));
  EXPECT_EQ(port.leakedOperations(), 0);
  EXPECT_NE(port.handle(), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(port.discardInput().ok());
  port.close();
  EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);
}

TEST_F(WatchedPort, AnOperationThatWillNotCancelIsLeftAloneAndThePortClosed) {
  ASSERT_TRUE(port.open(env("TXRX_PAIR_A"), el::LineSettings{}).ok());
  watch.calls.clear();
  watch.fakeWaiting = 10;
  watch.cancelDoesNothing = true;
  std::string got;
  SerialStatus st = port.read(100, got);
  EXPECT_EQ(st.error, SerialError::TimedOut);
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"clearCommError", "readFile 10", "cancelIo",
                                                   "purgeComm 15", "closeHandle"}));
  EXPECT_EQ(port.leakedOperations(), 1);
  EXPECT_EQ(port.handle(), INVALID_HANDLE_VALUE);

  // Nothing new is started on it, so nothing more is left behind.
  watch.calls.clear();
  size_t written = 1;
  EXPECT_FALSE(port.write("12345", 1000, written).ok());
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(port.read(100, got).ok());
  EXPECT_FALSE(port.discardInput().ok());
  EXPECT_TRUE(watch.calls.empty());
  EXPECT_EQ(port.leakedOperations(), 1);

  // A new open works as ever.
  watch.fakeWaiting = 0;
  watch.cancelDoesNothing = false;
  EXPECT_TRUE(port.open(env("TXRX_PAIR_A"), el::LineSettings{}).ok());
}
