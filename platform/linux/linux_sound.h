// Sound through ALSA, the layer every Linux sound setup offers (on desktops
// its default device leads to PulseAudio or PipeWire). A worker thread plays,
// so the window never waits on the sound system: an asynchronous sound
// returns at once, a synchronous one waits for its own length and no more,
// and a machine without a sound device plays nothing and says nothing. The
// worker starts with the first sound, not with the program.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/services.h"

namespace lnx {

// The PCM part of a wave file image.
struct Wave {
  int channels = 0;
  int rate = 0;
  int bits = 0;  // 8 (unsigned) or 16 (signed, little-endian)
  size_t offset = 0, size = 0;  // the samples within the image
  int64_t durationMs() const;
};
// nullopt for anything but uncompressed 8- or 16-bit PCM with 1 or 2 channels.
std::optional<Wave> parseWave(const std::string& image);

class AlsaSound : public el::Sound {
 public:
  AlsaSound();
  ~AlsaSound() override;
  bool fileExists(const std::string& name) override;
  void playFile(const std::string& name, bool async) override;
  void playImage(const std::string& image, bool async) override;
  void stop() override;

  struct Shared;  // what the worker thread and this object share

 private:
  void startWorker();
  void play(std::shared_ptr<const std::string> image, const Wave& wave, bool async);
  std::shared_ptr<Shared> shared_;
  bool workerStarted_ = false;
};

}  // namespace lnx
