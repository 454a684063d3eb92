// Win32 implementations of the services beside the window toolkit:
// performance counter, the module's own resources, sound.
#pragma once
#include <memory>
#include <string>

#include "platform/services.h"

namespace win32 {

class PerformanceClock : public el::Clock {
 public:
  int64_t ticks() override;
  int64_t ticksPerSecond() override;
};

class ModuleResources : public el::Resources {
 public:
  std::optional<std::string> find(const std::string& name, int type) override;
};

class WaveSound : public el::Sound {
 public:
  ~WaveSound() override;
  bool fileExists(const std::string& name) override;
  void playFile(const std::string& name, bool async) override;
  void playImage(const std::string& image, bool async) override;
  void stop() override;

 private:
  // The image an asynchronous sound plays from must outlive the playing.
  std::unique_ptr<std::string> playing_;
};

}  // namespace win32
