// Sound on Linux: the wave images the program carries parse as the PCM they
// are, anything else is refused, and playing never holds the caller longer
// than the sound itself lasts, with a sound device or without one (as in CI).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/linux/linux_sound.h"

#ifndef RESOURCES_DIR
#error "RESOURCES_DIR must name the resources folder"
#endif

namespace {

std::string fileBytes(const std::string& name) {
  std::ifstream in(std::string(RESOURCES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string le(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
  return s;
}

std::string wave(int format, int channels, int rate, int bits, const std::string& samples, int declared = -1) {
  std::string fmt = "fmt " + le(16, 4) + le(uint32_t(format), 2) + le(uint32_t(channels), 2) + le(uint32_t(rate), 4) +
                    le(uint32_t(rate * channels * bits / 8), 4) + le(uint32_t(channels * bits / 8), 2) +
                    le(uint32_t(bits), 2);
  std::string data = "data" + le(uint32_t(declared < 0 ? int(samples.size()) : declared), 4) + samples;
  return "RIFF" + le(uint32_t(4 + fmt.size() + data.size()), 4) + "WAVE" + fmt + data;
}

TEST(Wave, TheCommittedSoundsAreTheirPcm) {
  struct Case {
    const char* file;
    int bits;
  };
  for (const Case& c : {Case{"wave0.wav", 16}, Case{"wave1.wav", 8}}) {
    std::string image = fileBytes(c.file);
    auto w = lnx::parseWave(image);
    ASSERT_TRUE(w) << c.file;
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->rate, 22050);
    EXPECT_EQ(w->bits, c.bits);
    EXPECT_EQ(w->offset, 44u);
    EXPECT_LE(w->offset + w->size, image.size());  // a LIST chunk may follow
    EXPECT_GT(w->durationMs(), 100);
    EXPECT_LT(w->durationMs(), 1000);
  }
}

TEST(Wave, OnlyPlainPcmIsTaken) {
  std::string samples(4 * 4410, '\x80');  // 100 ms of 16-bit stereo at 44.1 kHz
  auto ok = lnx::parseWave(wave(1, 2, 44100, 16, samples));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->durationMs(), 100);
  // A data chunk longer than the file plays what there is.
  auto cut = lnx::parseWave(wave(1, 1, 8000, 8, samples, 100000));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size, samples.size());
  for (const std::string& bad :
       {wave(3, 1, 8000, 32, samples), wave(1, 1, 8000, 24, samples), wave(1, 0, 8000, 8, samples),
        wave(1, 3, 8000, 8, samples), wave(1, 1, 0, 8, samples), std::string("RIFF\0\0\0\0WAVE", 12),
        std::string("garbage"), "RIFF" + le(20, 4) + "WAVE" + "data" + le(4, 4) + "abcd"})
    EXPECT_FALSE(lnx::parseWave(bad));
}

double secondsOf(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(AlsaSound, PlayingHoldsTheCallerNoLongerThanTheSoundLasts) {
  std::string image = fileBytes("wave1.wav");
  double length = double(lnx::parseWave(image)->durationMs()) / 1000;
  auto sound = std::make_unique<lnx::AlsaSound>();
  // With a device a synchronous sound takes its length; without one it ends
  // at once. Either way no more than its length and the device's start-up.
  for (int i = 0; i < 3; ++i) EXPECT_LT(secondsOf([&] { sound->playImage(image, false); }), length + 1.0);
  EXPECT_LT(secondsOf([&] { sound->playImage("garbage", false); }), 0.1);
  EXPECT_LT(secondsOf([&] {
              for (int i = 0; i < 20; ++i) sound->playImage(image, true);
              sound->stop();
            }),
            0.5);
  sound->playImage(image, true);
  EXPECT_LT(secondsOf([&] { sound.reset(); }), 1.5) << "ending with a sound playing";
}

}  // namespace
