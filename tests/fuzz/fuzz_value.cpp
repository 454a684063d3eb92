// Fuzzes the data value conversions against a reference written here from
// the rules, independently of value.cpp: text to integer (sign, digits up to
// the first other character, 32-bit wrap), integer to text and back, truth
// values, reals rounded to the nearest integer, and reals printed as the C
// library's "%f" prints them.
//
// The first byte picks what the rest of the input is: a text, an integer
// (4 bytes) or a real (8 bytes).
#include <cmath>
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

void checkReal(double d) {
  Value v = Value::real(d);
  std::string text = v.toText();  // any real, NaN and infinities included, must convert
  if (std::isnan(d)) {
    CHECK(text == "nan");
  } else {
    // The C library's "%f", trimmed of trailing zeros and a bare point.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", d);
    std::string trimmed = expected;
    if (trimmed.find('.') != std::string::npos) {
      while (trimmed.back() == '0') trimmed.pop_back();
      if (trimmed.back() == '.') trimmed.pop_back();
    }
    CHECK(text == trimmed);
  }
  int32_t n = v.toInt();
  if (std::isnan(d)) {
    CHECK(n == 0);
  } else if (d >= -2147483648.0 && d <= 2147483647.0) {
    CHECK(std::fabs(static_cast<double>(n) - d) <= 0.5);
  }
  CHECK(v.toBool());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CHECK(Value().toText().empty() && Value().toInt() == 0);
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  size_t n = size - 1;
  switch (data[0] % 3) {
    case 0:
      checkText(std::string(reinterpret_cast<const char*>(rest), n));
      break;
    case 1: {
      int32_t i = 0;
      std::memcpy(&i, rest, n < sizeof i ? n : sizeof i);
      checkInteger(i);
      break;
    }
    case 2: {
      double d = 0;
      std::memcpy(&d, rest, n < sizeof d ? n : sizeof d);
      checkReal(d);
      break;
    }
  }
  return 0;
}
