// The system's notices of devices that came or went, as an event: onNotice
// fires for each, from the event loop, while the element lives.
#pragma once
#include "elements/runtime.h"
#include "platform/serial_port.h"

namespace el {

class DeviceNotices {
 public:
  explicit DeviceNotices(DeviceWatch& devices);
  ~DeviceNotices();
  DeviceNotices(const DeviceNotices&) = delete;
  DeviceNotices& operator=(const DeviceNotices&) = delete;

  EventPoint onNotice;

 private:
  DeviceWatch& devices_;
};

}  // namespace el
