// Recording fakes of the port descriptions and the device notices. Notices
// are delivered when a test announces them, as the system's would come
// between two messages of the loop.
#pragma once
#include <functional>
#include <string>

#include "platform/serial_port.h"

namespace fake {

class FakePortDescriptions : public el::PortDescriptions {
 public:
  el::PortDescriptionList describe() override {
    ++reads;
    return descriptions;
  }
  el::PortDescriptionList descriptions;  // port name, raw description
  int reads = 0;
};

class FakeDeviceWatch : public el::DeviceWatch {
 public:
  void onChange(std::function<void(const el::DeviceChange&)> handler) override {
    handler_ = std::move(handler);
  }
  bool watched() const { return static_cast<bool>(handler_); }
  void announce(const el::DeviceChange& c) {
    if (handler_) handler_(c);
  }
  void arrived(const std::string& port) { announce({el::DeviceChange::Kind::PortArrived, port}); }
  void removed(const std::string& port) { announce({el::DeviceChange::Kind::PortRemoved, port}); }
  void nodesChanged() { announce({el::DeviceChange::Kind::DevicesChanged, ""}); }

 private:
  std::function<void(const el::DeviceChange&)> handler_;
};

}  // namespace fake
