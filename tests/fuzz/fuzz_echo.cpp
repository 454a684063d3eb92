// Fuzzes the echo rule through the real main schema on the host fakes: each
// input is one read delivered to ReceivedHub, as SerialPort.onRead does.
// Properties: the gauge runs after the read exactly when the read, cut at its
// first zero byte, is "12345"; EchoLabel holds the read cut there; the probe
// text is untouched. The schema is built once, so reads follow each other
// like they do in a long RX search.
#include <cstdint>
#include <memory>
#include <string>

#include "tests/fakes/schema_rig.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fake::SchemaRig* rig = [] {
    auto* r = new fake::SchemaRig;  // lives to the end: libFuzzer exits without unwinding
    r->start();
    return r;
  }();
  auto& s = *rig->schema;

  const std::string read(reinterpret_cast<const char*>(data), size);
  const std::string cut = read.substr(0, read.find('\0'));
  s.ReceivedHub.in(el::Value::text(read));

  CHECK(s.GaugeTimer.running() == (cut == "12345"));
  CHECK(s.EchoLabel.text() == el::Value::text(cut));
  CHECK(s.ProbeLabel.text() == el::Value::text("12345"));
  return 0;
}
