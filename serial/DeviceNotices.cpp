#include "serial/DeviceNotices.h"

namespace el {

DeviceNotices::DeviceNotices(DeviceWatch& devices) : devices_(devices) {
  devices_.onChange([this] { onNotice.fire(Value()); });
}

// No notice may reach an element that is gone.
DeviceNotices::~DeviceNotices() { devices_.onChange(nullptr); }

}  // namespace el
