// What Windows tells about its serial ports besides their names: each
// port's description from the device information of the Ports class, and
// the WM_DEVICECHANGE notices of ports that came or went.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace win32 {

std::unique_ptr<el::PortDescriptions> makeWin32PortDescriptions();

// A port's description from its device properties: the product is the
// friendly name without the "(COM3)" Windows appends to it, else the device
// description; the ids are those of the first hardware id that carries both
// USB ids. hardwareIds is the property's list, one id per zero-ended string.
el::PortDescription describePort(const std::string& port, const std::string& friendlyName,
                                 const std::string& deviceDescription, const std::string& hardwareIds);

// WM_DEVICECHANGE reaches top-level windows only; the application window
// hands each one to deliver().
class DeviceNotices : public el::DeviceWatch {
 public:
  void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }
  // Every notice, whatever device it is about (the sound's outputs follow
  // them), before the ports' handler sees its own.
  void onAnyNotice(std::function<void()> handler) { anyNotice_ = std::move(handler); }
  // Tells the handler of a port that came or went, and of changed devices.
  void deliver(WPARAM event, LPARAM data);

 private:
  std::function<void()> handler_;
  std::function<void()> anyNotice_;
};

}  // namespace win32
