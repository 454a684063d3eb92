#include "platform/com_ports.h"

#include "platform/ascii.h"

namespace el {

std::string portNameFrom(const std::string& data) {
  std::string name;
  for (char c : data) {
    if (c == '\0') break;
    if (static_cast<unsigned char>(c) >= 32) name += c;
  }
  return name.size() > 3 ? name : std::string();
}

namespace {
bool beginsWithCom(const std::string& s) { return s.size() >= 3 && sameNoCase(s.substr(0, 3), "COM"); }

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

// A device name is ASCII letters, digits, "-" and "_" only: anything else
// ("\", "/", ":", a dot) could make the name a path to a file or another
// device.
bool isDeviceName(const std::string& s) {
  for (char c : s)
    if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '_')) return false;
  return !s.empty();
}
}  // namespace

std::string comPortFor(const std::string& picked) {
  if (isDeviceName(picked) && !beginsWithCom(picked)) return picked;
  int n = beginsWithCom(picked) ? portNumber(picked.substr(3)) : 1;
  return "COM" + std::to_string(n);
}

}  // namespace el
