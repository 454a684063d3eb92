#include "serial/port_names.h"

#include "elements/value.h"

namespace serial {

std::vector<std::string> portNamesFrom(const std::vector<el::RegistryValue>& values) {
  std::vector<std::string> names;
  for (const el::RegistryValue& v : values) {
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

namespace {
bool beginsWithCom(const std::string& s) {
  if (s.size() < 3) return false;
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return up(s[0]) == 'C' && up(s[1]) == 'O' && up(s[2]) == 'M';
}
}  // namespace

PortTarget portTarget(const std::string& name) {
  if (!name.empty() && !beginsWithCom(name)) return {"\\\\.\\" + name, name};
  int n = name.empty() ? 1 : el::parseLeadingInt(name.substr(3));
  if (n < 1 || n > 256) n = 1;
  std::string com = "COM" + std::to_string(n);
  return {"\\\\.\\" + com, com};
}

}  // namespace serial
