// Win32 implementations of the services beside the window toolkit:
// performance counter, the module's own resources, sound.
#pragma once
#include <memory>
#include <string>

#include "platform/services.h"

namespace win32 {

// Sleeps on a high-resolution waitable timer where the system has one
// (Windows 10 1803 and later); otherwise on a plain one, with the timer
// resolution raised to 1 ms for the wait.
class PerformanceClock : public el::Clock {
 public:
  enum class Sleeping {
    Best,        // the high-resolution timer where there is one, else the plain one
    PlainTimer,  // the plain timer only, as on a system without the other
    Never,       // every wait spins (the benchmarks' busy-wait build)
  };
  explicit PerformanceClock(Sleeping how = Sleeping::Best);
  ~PerformanceClock() override;
  PerformanceClock(const PerformanceClock&) = delete;
  PerformanceClock& operator=(const PerformanceClock&) = delete;
  int64_t ticks() override;
  int64_t ticksPerSecond() override;
  void sleep(int64_t microseconds) override;
  bool highResolution() const { return highResolution_; }

 protected:
  // The system's timer resolution, raised to 1 ms and lowered again around a
  // plain timer's wait; false when it cannot be raised.
  virtual bool raiseResolution();
  virtual void lowerResolution();

 private:
  void* timer_ = nullptr;  // HANDLE
  bool highResolution_ = false;
};

class ModuleResources : public el::Resources {
 public:
  std::optional<std::string> find(const std::string& name, int type) override;
};

// Where the system has no sound output at all (no wave device; under Wine
// without an audio driver each failed play still costs some 10 ms of the
// processor), nothing is asked to play. Whether there is one is asked at the
// first sound, and again at the first sound after devices came or went.
class WaveSound : public el::Sound {
 public:
  ~WaveSound() override;
  bool fileExists(const std::string& name) override;
  void playFile(const std::string& name, bool async) override;
  void playImage(const std::string& image, bool async) override;
  void stop() override;
  // Devices came or went: ask again before the next sound.
  void outputsChanged() { outputKnown_ = false; }

 private:
  bool hasOutput();

  // The image an asynchronous sound plays from must outlive the playing.
  std::unique_ptr<std::string> playing_;
  bool outputKnown_ = false;
  bool hasOutput_ = false;
  bool played_ = false;  // a sound was asked to play: stop() and the end stop it
};

}  // namespace win32
