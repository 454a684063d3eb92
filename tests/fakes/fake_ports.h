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
  el::PortDescriptionList descriptions;
  int reads = 0;
};

class FakeDeviceWatch : public el::DeviceWatch {
 public:
  void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }
  bool watched() const { return static_cast<bool>(handler_); }
  // A notice of a port that came or went, or of changed devices: the
  // program takes each alike.
  void announce() {
    if (handler_) handler_();
  }
  void arrived(const std::string&) { announce(); }
  void removed(const std::string&) { announce(); }
  void nodesChanged() { announce(); }

 private:
  std::function<void()> handler_;
};

}  // namespace fake
