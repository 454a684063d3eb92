#include "serial/port_names.h"

#include "platform/ascii.h"

namespace el {

std::vector<std::string> portNamesFrom(const std::vector<RegistryValue>& values) {
  std::vector<std::string> names;
  for (const RegistryValue& v : values) {
    if (v.type != el::kRegSz) continue;
    std::string clean;
    for (char c : v.data) {
      if (c == '\0') break;
      if (static_cast<unsigned char>(c) >= 32) clean += c;
    }
    if (clean.size() > 3) names.push_back(clean);
  }
  return names;
}

std::optional<std::vector<std::string>> readPortNames(PortList& ports) {
  auto entries = ports.entries();
  if (!entries) return std::nullopt;
  return portNamesFrom(*entries);
}

bool samePortName(const std::string& a, const std::string& b) { return sameNoCase(a, b); }

std::string cleanDescription(const std::string& raw) {
  std::string s;
  for (char c : raw) {
    if (c == '\0') break;
    s += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  if (s.size() > kDescriptionLength) s = s.substr(0, kDescriptionLength - 3) + "...";
  return s;
}

namespace {
bool beginsWithCom(const std::string& s) { return s.size() >= 3 && samePortName(s.substr(0, 3), "COM"); }

// The number after "COM": an optional sign, then digits up to the first
// non-digit. Read without wrapping, so a long number never lands on a real
// port: anything outside 1..256 gives port 1.
int portNumber(const std::string& rest) {
  size_t i = 0;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) negative = rest[i++] == '-';
  int n = 0;
  for (; i < rest.size() && isAsciiDigit(rest[i]); ++i) {
    n = n * 10 + (rest[i] - '0');
    if (n > 256) return 1;
  }
  return negative || n < 1 ? 1 : n;
}
}  // namespace

namespace {
// A device name is ASCII letters, digits, "-" and "_" only: anything else
// ("\", "/", ":", a dot) could make the name a path to a file or another
// device. ("-" and "_" cannot, and the native program's device names, such
// as the file names given with --device, have them.)
bool isDeviceName(const std::string& s) {
  for (char c : s)
    if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '_')) return false;
  return !s.empty();
}
}  // namespace

std::string portToOpen(const std::string& name, bool comNumbers) {
  if (!comNumbers) return name.empty() ? "COM1" : name;
  if (isDeviceName(name) && !beginsWithCom(name)) return name;
  int n = beginsWithCom(name) ? portNumber(name.substr(3)) : 1;
  return "COM" + std::to_string(n);
}

}  // namespace el
