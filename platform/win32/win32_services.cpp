// Performance counter, resources and sound on the Win32 API.
#include "platform/win32/win32_services.h"

#include <windows.h>
#include <mmsystem.h>

namespace win32 {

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
  PlaySoundA(nullptr, nullptr, 0);  // waits until the image is no longer read
}

bool WaveSound::fileExists(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WaveSound::playFile(const std::string& name, bool async) {
  // SND_NODEFAULT here and below: a sound that cannot play stays silent
  // rather than playing the system's default sound in its place.
  sndPlaySoundA(name.c_str(), (async ? SND_ASYNC : SND_SYNC) | SND_NODEFAULT);
  playing_.reset();  // the call above has stopped any image that was playing
}

void WaveSound::playImage(const std::string& image, bool async) {
  auto next = std::make_unique<std::string>(image);
  PlaySoundA(next->data(), nullptr, SND_MEMORY | SND_NODEFAULT | (async ? SND_ASYNC : SND_SYNC));
  playing_ = std::move(next);  // the old image has stopped playing by now
}

void WaveSound::stop() {
  // An asynchronous stop may still be reading the image: it is kept until
  // the next sound replaces it.
  PlaySoundA(nullptr, nullptr, SND_ASYNC);
}

}  // namespace win32
