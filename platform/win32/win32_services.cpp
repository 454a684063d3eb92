// Performance counter and sleeping, resources and sound on the Win32 API.
#include "platform/win32/win32_services.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/win32/win32_library.h"

namespace win32 {

namespace {

// winmm.dll, loaded at its first use rather than with the program: under
// Wine it brings msacm32 with it, and the program needs it only to play a
// sound or, on systems without the high-resolution timer, to raise the
// timer resolution for a wait. A function it lacks stays null.
struct Winmm {
  decltype(&PlaySoundA) playSound = nullptr;
  decltype(&sndPlaySoundA) sndPlaySound = nullptr;
  decltype(&waveOutGetNumDevs) waveOutDevices = nullptr;
  decltype(&timeBeginPeriod) beginPeriod = nullptr;
  decltype(&timeEndPeriod) endPeriod = nullptr;
};

const Winmm& winmm() {
  return loadOnce<Winmm>(L"winmm.dll", [](HMODULE m, Winmm& w) {
    findFunction(m, "PlaySoundA", w.playSound);
    findFunction(m, "sndPlaySoundA", w.sndPlaySound);
    findFunction(m, "waveOutGetNumDevs", w.waveOutDevices);
    findFunction(m, "timeBeginPeriod", w.beginPeriod);
    findFunction(m, "timeEndPeriod", w.endPeriod);
  });
}

// Windows 10 1803 and later; earlier systems refuse the flag.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
// Longer sleeps are cut short here; the caller spins for the rest.
constexpr int64_t kLongestSleepUs = 3600LL * 1000000;
// A timer that never fires must not hold the thread for ever.
constexpr DWORD kWaitBoundMarginMs = 50;
}  // namespace

PerformanceClock::PerformanceClock(Sleeping how) {
  if (how == Sleeping::Never) return;
  if (how == Sleeping::Best) {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    highResolution_ = timer_ != nullptr;
  }
  if (!timer_) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

PerformanceClock::~PerformanceClock() {
  if (timer_) CloseHandle(timer_);
}

void PerformanceClock::sleep(int64_t microseconds) {
  if (microseconds <= 0 || !timer_) return;
  // A plain timer at the default resolution may wake a whole system tick
  // (15.6 ms) late. It sleeps with the resolution raised to 1 ms for this
  // wait only, so an idle program never keeps it raised; where it cannot be
  // raised the caller spins instead.
  const bool raised = !highResolution_ && raiseResolution();
  if (!highResolution_ && !raised) return;
  if (microseconds > kLongestSleepUs) microseconds = kLongestSleepUs;
  LARGE_INTEGER due;
  due.QuadPart = -microseconds * 10;  // relative, in 100 ns units
  if (SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
    // Not MsgWaitForMultipleObjects and not alertable: nothing may run meanwhile.
    DWORD bound = DWORD(microseconds / 1000) + kWaitBoundMarginMs;
    if (WaitForSingleObject(timer_, bound) != WAIT_OBJECT_0) CancelWaitableTimer(timer_);
  }
  if (raised) lowerResolution();
}

bool PerformanceClock::raiseResolution() {
  if (!winmm().beginPeriod || !winmm().endPeriod) return false;
  return winmm().beginPeriod(1) == TIMERR_NOERROR;
}

void PerformanceClock::lowerResolution() { winmm().endPeriod(1); }

int64_t PerformanceClock::ticks() {
  LARGE_INTEGER v;
  QueryPerformanceCounter(&v);
  return v.QuadPart;
}

int64_t PerformanceClock::ticksPerSecond() {
  LARGE_INTEGER v;
  QueryPerformanceFrequency(&v);
  return v.QuadPart;
}

std::optional<std::string> ModuleResources::find(const std::string& name, int type) {
  // String resource names are stored upper case; FindResourceA matches
  // whatever case is asked for.
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(type));
  if (!info) return std::nullopt;
  HGLOBAL handle = LoadResource(module, info);
  const void* data = handle ? LockResource(handle) : nullptr;
  if (!data) return std::nullopt;
  return std::string(static_cast<const char*>(data), SizeofResource(module, info));
}

WaveSound::~WaveSound() {
  // Waits until the image is no longer read; nothing was played without it.
  if (played_) winmm().playSound(nullptr, nullptr, 0);
}

bool WaveSound::hasOutput() {
  if (!outputKnown_) {
    outputKnown_ = true;
    hasOutput_ = winmm().playSound && winmm().sndPlaySound && winmm().waveOutDevices &&
                 winmm().waveOutDevices() > 0;
  }
  return hasOutput_;
}

bool WaveSound::fileExists(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WaveSound::playFile(const std::string& name, bool async) {
  if (!hasOutput()) return;
  // SND_NODEFAULT here and below: a sound that cannot play stays silent
  // rather than playing the system's default sound in its place.
  winmm().sndPlaySound(name.c_str(), (async ? SND_ASYNC : SND_SYNC) | SND_NODEFAULT);
  played_ = true;
  playing_.reset();  // the call above has stopped any image that was playing
}

void WaveSound::playImage(const std::string& image, bool async) {
  if (!hasOutput()) return;
  auto next = std::make_unique<std::string>(image);
  winmm().playSound(next->data(), nullptr, SND_MEMORY | SND_NODEFAULT | (async ? SND_ASYNC : SND_SYNC));
  played_ = true;
  playing_ = std::move(next);  // the old image has stopped playing by now
}

void WaveSound::stop() {
  // An asynchronous stop may still be reading the image: it is kept until
  // the next sound replaces it.
  if (played_) winmm().playSound(nullptr, nullptr, SND_ASYNC);
}

}  // namespace win32
