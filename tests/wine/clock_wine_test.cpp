// The Win32 clock's sleep, under Wine: nothing of the program runs during it
// (a posted message, a due timer and a message sent from another thread all
// wait for the loop), and the pre-read wait on it is never short, whichever
// way the clock sleeps.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "elements/Sleep.h"
#include "platform/win32/win32_services.h"

using Sleeping = win32::PerformanceClock::Sleeping;

namespace {

std::atomic<int> handled{0};

LRESULT CALLBACK countingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP || msg == WM_APP + 1 || msg == WM_TIMER) {
    ++handled;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND messageWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = countingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ClockWineTest";
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         wc.hInstance, nullptr);
}

// The clock with the system's timer resolution replaced by a log of raises
// and lowers; a raise succeeds or is refused as told.
class RecordingClock : public win32::PerformanceClock {
 public:
  RecordingClock(Sleeping how, bool raises) : PerformanceClock(how), raises_(raises) {}
  std::vector<std::string> log;

 protected:
  bool raiseResolution() override {
    log.push_back("raise");
    return raises_;
  }
  void lowerResolution() override { log.push_back("lower"); }

 private:
  bool raises_;
};

}  // namespace

TEST(PerformanceClock, TakesNoMessageWhileItSleeps) {
  HWND hwnd = messageWindow();
  ASSERT_NE(hwnd, nullptr);
  for (Sleeping how : {Sleeping::Best, Sleeping::PlainTimer}) {
    win32::PerformanceClock clock(how);
    handled = 0;
    PostMessageW(hwnd, WM_APP, 0, 0);
    SetTimer(hwnd, 1, 10, nullptr);
    // A message sent from another thread runs only when this one takes messages.
    std::thread sender([hwnd] { SendMessageW(hwnd, WM_APP + 1, 0, 0); });
    clock.sleep(150000);
    el::Sleep::hold(clock, 50000);
    EXPECT_EQ(handled, 0) << int(how);
    KillTimer(hwnd, 1);
    MSG msg;
    DWORD until = GetTickCount() + 5000;
    while (handled < 2 && GetTickCount() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    sender.join();
    EXPECT_GE(handled, 2) << int(how) << ": the posted and the sent message ran afterwards";
  }
  DestroyWindow(hwnd);
}

TEST(PerformanceClock, TheWaitIsNeverShortWhicheverWayItSleeps) {
  struct Case {
    const char* name;
    Sleeping how;
    bool raises;
  } cases[] = {
      {"best", Sleeping::Best, true},
      {"plain timer, resolution raised", Sleeping::PlainTimer, true},
      {"plain timer, resolution refused: spins", Sleeping::PlainTimer, false},
      {"never sleeps", Sleeping::Never, true},
  };
  for (const Case& c : cases) {
    RecordingClock clock(c.how, c.raises);
    int64_t freq = clock.ticksPerSecond();
    for (int64_t us : {1, 1999, 2001, 30000}) {
      for (int i = 0; i < 5; ++i) {
        int64_t t0 = clock.ticks();
        el::Sleep::hold(clock, us);
        int64_t elapsed = clock.ticks() - t0;
        EXPECT_GE(elapsed * 1000000, us * freq) << c.name << ", " << us << " us";
      }
    }
  }
}

// The plain timer sleeps with the resolution raised for that wait only: each
// wait raises it before and lowers it after, so nothing stays raised between
// searches' waits or when the program is idle; a refused raise lowers nothing.
TEST(PerformanceClock, APlainTimerRaisesTheResolutionForEachWaitOnly) {
  for (bool raises : {true, false}) {
    RecordingClock clock(Sleeping::PlainTimer, raises);
    ASSERT_FALSE(clock.highResolution());
    EXPECT_TRUE(clock.log.empty()) << "nothing raised before a wait";
    int64_t freq = clock.ticksPerSecond();
    for (int i = 0; i < 2; ++i) {
      int64_t t0 = clock.ticks();
      clock.sleep(20000);
      int64_t sleptUs = (clock.ticks() - t0) * 1000000 / freq;
      if (raises)
        EXPECT_GE(sleptUs, 15000) << "it slept";
      else
        EXPECT_LT(sleptUs, 15000) << "refused: it returns for the caller to spin";
    }
    std::vector<std::string> expected;
    if (raises) expected = {"raise", "lower", "raise", "lower"};
    else expected = {"raise", "raise"};
    EXPECT_EQ(clock.log, expected) << raises;
  }
  RecordingClock best(Sleeping::Best, true);
  if (best.highResolution()) {
    best.sleep(20000);
    EXPECT_TRUE(best.log.empty()) << "the high-resolution timer needs no raise";
  }
}
