// The Linux serial ports behind the platform interfaces: the port list from
// /dev (plus the paths named with --device), the port on termios, the ports'
// descriptions and device-change notices from udev. No toolkit code here:
// the program's loop watches DeviceWatch::fd() and calls dispatch().
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace lnx {

// Where the system keeps its device nodes and its tty devices' sysfs folders;
// other roots only for the tests' fake trees.
struct DeviceRoots {
  std::string dev = "/dev";
  std::string sysTty = "/sys/class/tty";
};

// The ports the program may open: the extra paths given on the command
// line, each under a short name, then the serial devices found under /dev
// (ttyUSB*, ttyACM*, and the ttyS* that have hardware behind them). Read
// afresh on every call, so devices that come and go are seen at once.
class PortDirectory {
 public:
  struct Port {
    std::string name;  // as the user sees it, in Windows-1251: "ttyUSB0"
    std::string path;  // what is opened: "/dev/ttyUSB0"
  };

  explicit PortDirectory(std::vector<std::string> extraPaths, DeviceRoots roots = {});

  // In the order the first one of which the program selects: the extra
  // paths, as given (the user asked for them; a path that does not exist is
  // still listed, so that opening it says why); then the USB adapters,
  // ttyUSB* and then ttyACM*, the cable just plugged in; then the others,
  // such as built-in UARTs, one of which may carry the console. Natural
  // order within each. An extra path that is a found device (itself or a
  // /dev/serial/by-id link) is that device, under the device's name, in
  // the extra's place. nullopt when the device folder cannot be read and
  // there are no extras.
  std::optional<std::vector<Port>> ports() const;
  // The path behind a listed name; nullopt for a name the list never gives,
  // so a typed name never opens some other device node.
  std::optional<std::string> pathOf(const std::string& name) const;
  const DeviceRoots& roots() const { return roots_; }

 private:
  std::vector<Port> extras_;
  DeviceRoots roots_;
};

// The port opens only names that `directory` lists, each as itself;
// `directory` must outlive it.
std::unique_ptr<el::SerialPort> makeLinuxSerialPort(const PortDirectory& directory);
std::unique_ptr<el::PortList> makeLinuxPortList(const PortDirectory& directory);
// Descriptions from udev, with the /dev/serial/by-id link names where udev
// has none; an extra path without either is described by the path itself.
std::unique_ptr<el::PortDescriptions> makeLinuxPortDescriptions(const PortDirectory& directory);

// Notices of tty devices that came or went, from a udev monitor. The loop
// watches fd() for input and then calls dispatch(), which runs the handler
// once per notice and never waits. fd() is -1 when the system gives no
// monitor: then no notices come, and nothing fails.
class LinuxDeviceWatch : public el::DeviceWatch {
 public:
  virtual int fd() const = 0;
  virtual void dispatch() = 0;
};
std::unique_ptr<LinuxDeviceWatch> makeLinuxDeviceWatch();

}  // namespace lnx
