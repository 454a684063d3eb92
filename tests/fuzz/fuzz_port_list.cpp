// Fuzzes the cleaning of the port list's names, through SerialPort's
// listPorts reading the values from a fake port list.
// The input is a sequence of values: a type byte (odd: REG_SZ, even: some
// other type, which the Windows list skips), a length byte, then that many
// data bytes.
// Properties: the names reported are, in the list's order, the REG_SZ data up
// to the first zero byte with every byte below 32 removed, and only those
// longer than 3 bytes; so no reported name holds a byte below 32.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "serial/ComAsync.h"
#include "platform/com_ports.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fuzz/fuzz_check.h"

using namespace el;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fake::FakeSerial device;
  static fake::FakePortList portList;

  std::vector<std::string> values;
  std::vector<std::string> expected;
  size_t i = 0;
  while (i < size) {
    uint8_t type = data[i++];
    size_t len = i < size ? data[i++] : 0;
    len = std::min(len, size - i);
    std::string value(reinterpret_cast<const char*>(data + i), len);
    i += len;
    if (!(type & 1)) continue;
    std::string clean = value.substr(0, value.find('\0'));
    clean.erase(std::remove_if(clean.begin(), clean.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 32; }),
                clean.end());
    CHECK(el::portNameFrom(value) == (clean.size() > 3 ? clean : std::string()));
    if (clean.size() > 3) expected.push_back(clean);
    values.push_back(std::move(value));
  }
  portList.values = values;

  setEventsOn(true);
  ComAsync port(device, portList, {});
  std::vector<std::string> found;
  port.onPortFound.connect([&](const Value& v) { found.push_back(v.toText()); });
  port.listPorts();

  for (const std::string& name : found) {
    CHECK(name.size() > 3);
    for (char c : name) CHECK(static_cast<unsigned char>(c) >= 32);
  }
  CHECK(found == expected);
  return 0;
}
