#include "platform/linux/linux_sound.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace lnx {

namespace {

uint32_t le16(const std::string& d, size_t at) { return uint8_t(d[at]) | uint32_t(uint8_t(d[at + 1])) << 8; }
uint32_t le32(const std::string& d, size_t at) { return le16(d, at) | le16(d, at + 2) << 16; }

// A sound file is read whole; nothing the program plays comes near this.
constexpr std::streamsize kMaxFile = 64 << 20;
// How much longer than the sound itself a synchronous play may wait for the
// device to open and drain.
constexpr int kSyncMarginMs = 500;
// Frames are written in pieces this long, so a new sound or stop() cuts in soon.
constexpr int kPieceMs = 20;

// ALSA prints its complaints (no card, no sound server) on stderr.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

int64_t Wave::durationMs() const {
  int frameBytes = channels * bits / 8;
  return rate > 0 && frameBytes > 0 ? int64_t(size / size_t(frameBytes)) * 1000 / rate : 0;
}

std::optional<Wave> parseWave(const std::string& d) {
  if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return std::nullopt;
  Wave w;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= d.size()) {
    uint32_t size = le32(d, at + 4);
    size_t body = at + 8;
    size_t available = d.size() - body;
    if (d.compare(at, 4, "fmt ") == 0) {
      if (size < 16 || available < 16) return std::nullopt;
      if (le16(d, body) != 1) return std::nullopt;  // PCM only
      w.channels = int(le16(d, body + 2));
      w.rate = int(le32(d, body + 4));
      w.bits = int(le16(d, body + 14));
      haveFormat = true;
    } else if (d.compare(at, 4, "data") == 0) {
      if (!haveFormat) return std::nullopt;
      w.offset = body;
      w.size = size < available ? size : available;  // a short file plays what it has
      if ((w.channels != 1 && w.channels != 2) || (w.bits != 8 && w.bits != 16) || w.rate < 1000 ||
          w.rate > 192000)
        return std::nullopt;
      return w;
    }
    if (size > available) break;
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

struct AlsaSound::Shared {
  std::mutex m;
  std::condition_variable cv;
  std::shared_ptr<const std::string> image;  // the next sound, until the worker takes it
  Wave wave;
  uint64_t requested = 0;  // number of the latest request
  uint64_t done = 0;       // number of the last one played, cut or dropped
  std::atomic<bool> cancel{false};
  bool quit = false;
  bool exited = false;

  void run();
  void playOne(const std::string& image, const Wave& wave);
};

void AlsaSound::Shared::run() {
  std::unique_lock<std::mutex> lock(m);
  for (;;) {
    cv.wait(lock, [&] { return quit || image; });
    if (quit) break;
    std::shared_ptr<const std::string> next = std::move(image);
    image.reset();
    Wave w = wave;
    uint64_t number = requested;
    cancel = false;
    lock.unlock();
    playOne(*next, w);
    lock.lock();
    if (done < number) done = number;
    cv.notify_all();
  }
  exited = true;
  cv.notify_all();
}

void AlsaSound::Shared::playOne(const std::string& image, const Wave& w) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
  snd_pcm_format_t format = w.bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(w.channels), unsigned(w.rate),
                         1, 100000) < 0) {
    snd_pcm_close(pcm);
    return;
  }
  size_t frameBytes = size_t(w.channels) * size_t(w.bits / 8);
  size_t frames = w.size / frameBytes, piece = size_t(w.rate) * kPieceMs / 1000;
  const char* data = image.data() + w.offset;
  size_t sent = 0;
  while (sent < frames && !cancel) {
    size_t n = frames - sent < piece ? frames - sent : piece;
    snd_pcm_sframes_t r = snd_pcm_writei(pcm, data + sent * frameBytes, n);
    if (r < 0) r = snd_pcm_recover(pcm, int(r), 1);
    if (r < 0) break;
    sent += size_t(r);
  }
  if (cancel)
    snd_pcm_drop(pcm);
  else
    snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
}

AlsaSound::AlsaSound() : shared_(std::make_shared<Shared>()) {}

void AlsaSound::startWorker() {
  if (workerStarted_) return;
  workerStarted_ = true;
  snd_lib_error_set_handler(quiet);
  std::thread([s = shared_] { s->run(); }).detach();
}

AlsaSound::~AlsaSound() {
  if (!workerStarted_) return;
  std::unique_lock<std::mutex> lock(shared_->m);
  shared_->quit = true;
  shared_->cancel = true;
  shared_->cv.notify_all();
  // A sound system that does not answer must not hold the exit: the worker
  // keeps its own share of the state and is ended with the process.
  shared_->cv.wait_for(lock, std::chrono::seconds(1), [&] { return shared_->exited; });
}

bool AlsaSound::fileExists(const std::string& name) {
  struct stat st{};
  return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void AlsaSound::playFile(const std::string& name, bool async) {
  std::ifstream in(name, std::ios::binary);
  std::string bytes;
  if (in) {
    in.seekg(0, std::ios::end);
    std::streamsize size = in.tellg();
    in.seekg(0);
    if (size > 0 && size <= kMaxFile) bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A file that is not a wave stops what plays and plays nothing, as on Windows.
  playImage(bytes, async);
}

void AlsaSound::playImage(const std::string& image, bool async) {
  std::optional<Wave> wave = parseWave(image);
  if (!wave) {
    stop();
    return;
  }
  play(std::make_shared<const std::string>(image), *wave, async);
}

void AlsaSound::play(std::shared_ptr<const std::string> image, const Wave& wave, bool async) {
  startWorker();
  std::unique_lock<std::mutex> lock(shared_->m);
  shared_->image = std::move(image);
  shared_->wave = wave;
  uint64_t number = ++shared_->requested;
  shared_->cancel = true;  // whatever plays now is cut off
  shared_->cv.notify_all();
  if (async) return;
  auto bound = std::chrono::milliseconds(wave.durationMs() + kSyncMarginMs);
  shared_->cv.wait_for(lock, bound, [&] { return shared_->done >= number; });
}

void AlsaSound::stop() {
  std::lock_guard<std::mutex> lock(shared_->m);
  shared_->image.reset();
  shared_->cancel = true;
}

}  // namespace lnx
