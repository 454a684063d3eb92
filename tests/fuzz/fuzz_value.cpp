// Fuzzes the data value conversions against a reference written here from
// the rules, independently of value.cpp: text to integer (sign, digits up to
// the first other character, 32-bit wrap), integer to text and back, and
// truth values.
//
// The first byte picks what the rest of the input is: a text or an integer
// (4 bytes).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "elements/value.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/reference_int.h"

using el::Value;

namespace {

void checkText(const std::string& s) {
  Value v = Value::text(s);
  CHECK(v.toText() == s);  // kept byte for byte, zero bytes included
  CHECK(v.toInt() == ref::referenceToInt(s));
  CHECK(v.toBool());  // only the integer 0 is false
  CHECK(v == Value::text(s));
}

void checkInteger(int32_t n) {
  Value v = Value::integer(n);
  std::string text = v.toText();
  char expected[16];
  std::snprintf(expected, sizeof expected, "%d", static_cast<int>(n));
  CHECK(text == expected);
  CHECK(v.toInt() == n);
  CHECK(Value::text(text).toInt() == n);
  CHECK(ref::referenceToInt(text) == n);
  CHECK(v.toBool() == (n != 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CHECK(Value().toText().empty() && Value().toInt() == 0);
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  size_t n = size - 1;
  switch (data[0] % 2) {
    case 0:
      checkText(std::string(reinterpret_cast<const char*>(rest), n));
      break;
    case 1: {
      int32_t i = 0;
      std::memcpy(&i, rest, n < sizeof i ? n : sizeof i);
      checkInteger(i);
      break;
    }
  }
  return 0;
}
