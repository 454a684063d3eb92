// Fuzzes the port-name rule: which device a name picked in the port box
// opens. Checked both on the rule and through SerialPort's open, with the
// name pulled through its port data link as in the program.
// Properties: a name beginning with "COM" (any letter case), and the empty
// name, open "COMn" with n from the digits after "COM" when that is 1 to
// 256 and 1 otherwise (however many digits: no wrapping onto a real port);
// any other name opens as itself when it is ASCII letters, digits, "-" and
// "_" only, else as "COM1". Picked through the data link, the empty name
// (nothing picked) opens nothing and fails without a port's name.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "elements/Memory.h"
#include "serial/ComAsync.h"
#include "platform/com_ports.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fuzz/fuzz_check.h"

using namespace el;

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool comName(const std::string& s) {
  return s.size() >= 3 && upper(s[0]) == 'C' && upper(s[1]) == 'O' && upper(s[2]) == 'M';
}

// The port number as written, compared as a decimal string: no arithmetic
// that could overflow.
int referencePort(const std::string& rest) {
  size_t i = 0;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) negative = rest[i++] == '-';
  size_t end = i;
  while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
  while (i < end && rest[i] == '0') ++i;
  const std::string digits = rest.substr(i, end - i);
  if (negative || digits.empty() || digits.size() > 3) return 1;
  const int n = std::stoi(digits);
  return n > 256 ? 1 : n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fake::FakeSerial device;  // no port exists: every open fails at once
  static fake::FakePortList portList;
  const std::string name(reinterpret_cast<const char*>(data), size);

  std::string shown;
  if (comName(name)) {
    shown = "COM" + std::to_string(referencePort(name.substr(3)));
  } else if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
               return (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) ||
                      c == '-' || c == '_';
             })) {
    shown = name;
  } else {
    shown = "COM1";
  }
  CHECK(el::comPortFor(name) == shown);

  setEventsOn(true);
  Memory selected(Value::text(name));
  ComAsync port(device, portList, {});
  link(port.port, selected, &Memory::value);
  std::string failedPort = "(none)";
  port.onFailure.connect([&](const Value&) { failedPort = port.lastFailure().port; });
  device.log.clear();
  port.open();
  if (name.empty()) {
    CHECK(device.log.empty());
    CHECK(failedPort.empty());
  } else {
    CHECK(!device.log.empty() && device.log.front() == "open " + shown);
    CHECK(failedPort == shown);
  }
  CHECK(!port.isOpen());
  return 0;
}
