// The platform services besides the window toolkit and the serial port:
// performance counter, resources and sound. Each has a Win32 implementation
// and a fake.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace el {

// The high-resolution performance counter, and sleeping timed on it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t ticks() = 0;
  virtual int64_t ticksPerSecond() = 0;

  // Puts the thread to sleep for about `microseconds` without taking any
  // message from the queue: nothing of the program runs meanwhile. It may
  // wake a little early or late, so a caller that needs precision spins on
  // ticks() for the rest. Where the system cannot sleep that precisely now,
  // or a call fails, it returns at once; the default never sleeps.
  virtual void sleep(int64_t microseconds) { (void)microseconds; }
};

// Resources of the program's own module, found by name (case ignored).
class Resources {
 public:
  virtual ~Resources() = default;
  virtual std::optional<std::string> find(const std::string& name, int type) = 0;
};
constexpr int kResourceTypeData = 100;

// A text resource read up to its first zero byte; missing gives "".
std::string resourceText(Resources& res, const std::string& name);

class Sound {
 public:
  virtual ~Sound() = default;
  // A regular file of that name in the current folder (folders do not count).
  virtual bool fileExists(const std::string& name) = 0;
  virtual void playFile(const std::string& name, bool async) = 0;
  // A complete wave file image; it stays valid while it plays.
  virtual void playImage(const std::string& image, bool async) = 0;
  virtual void stop() = 0;
};

}  // namespace el
