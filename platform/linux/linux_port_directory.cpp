#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/text1251.h"
#include "platform/linux/linux_ports.h"
#include "platform/linux/linux_serial.h"

namespace lnx {

namespace {

using el::isAsciiDigit;

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string cleanName(const std::string& utf8) {
  std::string s = el::w1251(utf8);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

// ttyUSB and ttyACM nodes exist only while their device does. The kernel
// makes ttyS0..ttyS31 whether or not a UART is there; those without one
// have no device behind them or a port type of 0 (PORT_UNKNOWN), and
// opening them fails, so they are left out.
bool isPresent(const DeviceRoots& roots, const std::string& name) {
  struct stat st;
  if (stat((roots.dev + "/" + name).c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  if (name.compare(0, 4, "ttyS") != 0) return true;
  std::string sys = roots.sysTty + "/" + name;
  if (stat((sys + "/device").c_str(), &st) != 0) return false;
  // Read with C's stdio: a C++ stream would set up the whole locale
  // machinery at start-up for one number (about 0.2 MB of memory).
  FILE* type = std::fopen((sys + "/type").c_str(), "r");
  int t = -1;
  bool read = type && std::fscanf(type, "%d", &t) == 1;
  if (type) std::fclose(type);
  return !read || t != 0;
}

}  // namespace

bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
      size_t ei = i, ej = j;
      while (ei < a.size() && isAsciiDigit(a[ei])) ++ei;
      while (ej < b.size() && isAsciiDigit(b[ej])) ++ej;
      size_t zi = i, zj = j;  // leading zeros say nothing about size
      while (zi + 1 < ei && a[zi] == '0') ++zi;
      while (zj + 1 < ej && b[zj] == '0') ++zj;
      if (ei - zi != ej - zj) return ei - zi < ej - zj;
      int c = a.compare(zi, ei - zi, b, zj, ej - zj);
      if (c != 0) return c < 0;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // "ttyS01" and "ttyS1" still have an order
}

namespace {
int group(const std::string& name) {
  if (name.compare(0, 6, "ttyUSB") == 0) return 0;
  if (name.compare(0, 6, "ttyACM") == 0) return 1;
  return 2;
}
}  // namespace

bool listedBefore(const std::string& a, const std::string& b) {
  if (group(a) != group(b)) return group(a) < group(b);
  return naturalLess(a, b);
}

bool isScannedName(const std::string& name) {
  for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
    std::string p = prefix;
    if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
        std::all_of(name.begin() + p.size(), name.end(), isAsciiDigit))
      return true;
  }
  return false;
}

std::vector<PortDirectory::Port> extraPorts(const std::vector<std::string>& paths,
                                            const std::string& devRoot, const std::string& cwd) {
  std::vector<PortDirectory::Port> out;
  auto taken = [&](const std::string& name) {
    return std::any_of(out.begin(), out.end(), [&](const auto& p) { return p.name == name; });
  };
  for (std::string path : paths) {
    if (path.empty()) continue;
    if (path[0] != '/') path = cwd + "/" + path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (std::any_of(out.begin(), out.end(), [&](const auto& p) { return p.path == path; })) continue;
    std::string last = path.substr(path.rfind('/') + 1);
    std::string name = cleanName(last);
    bool posesAsDevice = isScannedName(last) && path != devRoot + "/" + last;
    if (name.size() <= 3 || posesAsDevice || taken(name)) name = cleanName(path);
    // Two paths that differ only in what the code page cannot hold.
    for (int k = 2; taken(name); ++k) name = cleanName(path) + " (" + std::to_string(k) + ")";
    out.push_back({name, path});
  }
  return out;
}

PortDirectory::PortDirectory(std::vector<std::string> extraPaths, DeviceRoots roots)
    : roots_(std::move(roots)) {
  char buf[PATH_MAX];
  std::string cwd = getcwd(buf, sizeof buf) ? buf : "/";
  extras_ = extraPorts(extraPaths, roots_.dev, cwd);
}

std::optional<std::vector<PortDirectory::Port>> PortDirectory::ports() const {
  std::vector<Port> found;
  DIR* dir = opendir(roots_.dev.c_str());
  if (dir) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (isScannedName(name) && isPresent(roots_, name)) found.push_back({name, roots_.dev + "/" + name});
    }
    closedir(dir);
  } else if (extras_.empty()) {
    return std::nullopt;
  }
  std::sort(found.begin(), found.end(), [](const Port& a, const Port& b) { return listedBefore(a.name, b.name); });
  // The extras first. One that leads to a found device (a by-id link) is
  // that device, taken from its place among the found ones.
  // Two extras that lead to one device list it once.
  std::vector<Port> listed;
  for (const Port& extra : extras_) {
    std::string target = canonical(extra.path);
    auto isIt = [&](const Port& p) { return p.path == extra.path || (!target.empty() && target == canonical(p.path)); };
    auto same = std::find_if(found.begin(), found.end(), isIt);
    if (same != found.end()) {
      listed.push_back(*same);
      found.erase(same);
    } else if (std::none_of(listed.begin(), listed.end(), isIt)) {
      listed.push_back(extra);
    }
  }
  listed.insert(listed.end(), found.begin(), found.end());
  return listed;
}

std::optional<std::string> PortDirectory::pathOf(const std::string& name) const {
  for (const Port& extra : extras_)
    if (extra.name == name) return extra.path;
  if (isScannedName(name) && isPresent(roots_, name)) return roots_.dev + "/" + name;
  return std::nullopt;
}

namespace {

class LinuxPortList : public el::PortList {
 public:
  explicit LinuxPortList(const PortDirectory& directory) : directory_(directory) {}
  std::optional<std::vector<std::string>> names() override {
    auto ports = directory_.ports();
    if (!ports) return std::nullopt;
    std::vector<std::string> out;
    for (const PortDirectory::Port& p : *ports) out.push_back(p.name);
    return out;
  }

 private:
  const PortDirectory& directory_;
};

}  // namespace

std::unique_ptr<el::PortList> makeLinuxPortList(const PortDirectory& directory) {
  return std::make_unique<LinuxPortList>(directory);
}

}  // namespace lnx
