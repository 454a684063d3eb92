#include <libudev.h>
#include <unistd.h>

#include "platform/linux/linux_ports.h"
#include "platform/linux/linux_serial.h"

namespace lnx {

// Bind, unbind and the like leave the ports as they were.
bool changesPorts(const std::string& action) {
  return action == "add" || action == "remove" || action == "change" || action == "move";
}

namespace {

class UdevWatch : public LinuxDeviceWatch {
 public:
  UdevWatch() {
    udev_ = udev_new();
    if (!udev_) return;
    // Where no udev daemon runs (a container, a minimal system) the device
    // nodes come from the kernel alone, and so do the notices.
    const char* source = access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    monitor_ = udev_monitor_new_from_netlink(udev_, source);
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
  ~UdevWatch() override {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
  }

  void onChange(std::function<void()> handler) override { handler_ = std::move(handler); }

  int fd() const override { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

  void dispatch() override {
    if (!monitor_) return;
    // The monitor's socket never blocks: this ends when nothing is left.
    while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
      const char* action = udev_device_get_action(dev);
      bool changed = changesPorts(action ? action : "");
      udev_device_unref(dev);
      if (changed && handler_) handler_();
    }
  }

 private:
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::function<void()> handler_;
};

}  // namespace

std::unique_ptr<LinuxDeviceWatch> makeLinuxDeviceWatch() { return std::make_unique<UdevWatch>(); }

}  // namespace lnx
