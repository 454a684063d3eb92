#include "elements/PlaySound.h"

namespace el {

void PlaySound::play(const Value&) {
  bool async = mode_ == Async;
  if (sound_.fileExists(name_)) {
    sound_.playFile(name_, async);
    return;
  }
  // Looked up at each play: the resource bytes live as long as the module.
  if (std::optional<std::string> image = res_.find(name_, kResourceTypeData)) {
    sound_.playImage(*image, async);
    return;
  }
  sound_.stop();
}

}  // namespace el
