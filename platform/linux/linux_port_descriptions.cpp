/*
 * Describes the serial ports a PortDirectory lists by product name and USB vendor and product ids.
 * For each port, describe() first asks udev about the character device behind the port's path.
 * Failing that, it takes the name of a by-id link resolving to the same device. A short-named port
 * whose path lies elsewhere than under the usual directory falls back to that path. A product name
 * comes from the first non-empty of several udev properties and USB sysfs attributes, and is
 * converted with el::w1251 before it is returned.
 */
#include <dirent.h>
#include <libudev.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/text1251.h"
#include "platform/linux/linux_ports.h"
#include "platform/linux/linux_serial.h"

namespace lnx {

namespace {

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  // A path that does not exist or cannot be resolved gives an empty string, which matches no by-id
  // entry.
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// udev and the by-id links spell spaces as underscores, often several in a row.
std::string underscoresAsSpaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '_') c = ' ';
    // Underscores become spaces and runs collapse to one: "USB__Serial_" becomes "USB Serial ",
    // trimmed later by the callers.
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// udev's *_ENC values spell awkward bytes as \xNN.
std::string decodeEnc(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a complete \x with two hex digits is decoded, so "USB\x20Port" becomes "USB Port" and a
    // malformed escape is kept as written.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && el::hexDigitValue(s[i + 2]) >= 0 &&
        el::hexDigitValue(s[i + 3]) >= 0) {
      out += static_cast<char>(el::hexDigitValue(s[i + 2]) << 4 | el::hexDigitValue(s[i + 3]));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string trimmed(const std::string& s) {
  // Only spaces are trimmed, not tabs or other white space.
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

using Props = std::map<std::string, std::string>;

std::string prop(const Props& props, const char* key) {
  auto it = props.find(key);
  // A missing key reads as an empty string, which lets describeDevice chain its fallbacks.
  return it == props.end() ? std::string() : trimmed(it->second);
}

const char* const kUdevKeys[] = {"ID_MODEL_FROM_DATABASE", "ID_MODEL_ENC", "ID_MODEL", "ID_SERIAL",
                                 "ID_VENDOR_ID", "ID_MODEL_ID"};
const char* const kUsbAttributes[] = {"product", "idVendor", "idProduct"};

// What udev knows of a device; the USB attributes are read from sysfs, so
// they are there even where no udev daemon has filled its database.
Props propsOf(udev_device* dev) {
  Props props;
  for (const char* key : kUdevKeys)
    if (const char* v = udev_device_get_property_value(dev, key)) props[key] = v;
  // The parent belongs to the child device and is released with it, so it is not unreferenced
  // here.
  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device"))
    for (const char* key : kUsbAttributes)
      if (const char* v = udev_device_get_sysattr_value(usb, key)) props[key] = v;
  return props;
}

class LinuxPortDescriptions : public el::PortDescriptions {
 public:
  explicit LinuxPortDescriptions(const PortDirectory& directory) : directory_(directory) {}

  el::PortDescriptionList describe() override {
    el::PortDescriptionList out;
    auto ports = directory_.ports();
    if (!ports) return out;
    // The by-id folder is read once for each call, not once for each port.
    std::map<std::string, std::string> byId = byIdDescriptions();
    // Without a udev context, only the by-id names and paths can describe a port.
    udev* u = udev_new();
    for (const PortDirectory::Port& port : *ports) {
      el::PortDescription d;
      if (u) d = fromUdev(u, port);
      if (d.empty()) {
        // Both sides are resolved paths, so a port reached through a link still finds its by-id
        // name.
        auto it = byId.find(canonical(port.path));
        if (it != byId.end()) d.product = it->second;
      }
      // An extra path under a short name is at least told by where it leads.
      bool shortName = port.name.find('/') == std::string::npos;
      // A port at its plain place, like the name under the device root, gets no path description;
      // an extra name pointing elsewhere is described by its path.
      if (d.empty() && shortName && port.path != directory_.roots().dev + "/" + port.name)
        d.product = port.path;
      d.port = port.name;
      // The conversion also applies when the product is a path or a by-id name.
      d.product = el::w1251(d.product);
      if (!d.empty()) out.push_back(d);
    }
    if (u) udev_unref(u);
    return out;
  }

 private:
  el::PortDescription fromUdev(udev* u, const PortDirectory::Port& port) {
    struct stat st;
    // stat follows links; only character devices have a device number udev can look up.
    if (stat(port.path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return {};
    udev_device* dev = udev_device_new_from_devnum(u, 'c', st.st_rdev);
    if (!dev) return {};
    el::PortDescription d = describeDevice(propsOf(dev));
    udev_device_unref(dev);
    return d;
  }

  // Device path (resolved) to what its by-id link's name tells.
  std::map<std::string, std::string> byIdDescriptions() {
    std::map<std::string, std::string> out;
    std::string folder = directory_.roots().dev + "/serial/by-id";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string target = canonical(folder + "/" + name);
      // When several links lead to one device, the first read wins, and readdir's order is not
      // sorted.
      if (!target.empty() && !out.count(target)) out[target] = describeByIdLink(name);
    }
    closedir(dir);
    return out;
  }

  // Held by reference: the directory must outlive this object.
  const PortDirectory& directory_;
};

}  // namespace

el::PortDescription describeDevice(const Props& props) {
  el::PortDescription d;
  d.product = prop(props, "ID_MODEL_FROM_DATABASE");
  if (d.product.empty()) d.product = trimmed(decodeEnc(prop(props, "ID_MODEL_ENC")));
  if (d.product.empty()) d.product = underscoresAsSpaces(prop(props, "ID_MODEL"));
  if (d.product.empty()) d.product = prop(props, "product");
  if (d.product.empty()) d.product = underscoresAsSpaces(prop(props, "ID_SERIAL"));
  d.vendorId = prop(props, "ID_VENDOR_ID");
  d.productId = prop(props, "ID_MODEL_ID");
  // The ids are taken as a pair, both from udev properties or both from the USB attributes; a pair
  // still incomplete is cleared.
  if (d.vendorId.empty() || d.productId.empty()) {
    d.vendorId = prop(props, "idVendor");
    d.productId = prop(props, "idProduct");
  }
  if (d.vendorId.empty() || d.productId.empty()) d.vendorId = d.productId = "";
  return d;
}

std::string describeByIdLink(const std::string& linkName) {
  std::string s = linkName;
  size_t dash = s.find('-');
  // "usb-Serial_Bridge_01-if00-port0" loses "usb-" (dash at 3, within 8), then "-if00-port0", and
  // becomes "Serial Bridge 01".
  if (dash != std::string::npos && dash <= 8) s = s.substr(dash + 1);  // "usb-", "pci-"
  // "-if00", "-if00-port0": which interface of the device.
  size_t at = s.rfind("-if");
  // A digit must follow "-if", so a name that merely contains "-info" keeps it.
  if (at != std::string::npos && at + 3 < s.size() && el::isAsciiDigit(s[at + 3]))
    s.erase(at);
  return trimmed(underscoresAsSpaces(s));
}

std::unique_ptr<el::PortDescriptions> makeLinuxPortDescriptions(const PortDirectory& directory) {
  return std::make_unique<LinuxPortDescriptions>(directory);
}

}  // namespace lnx
