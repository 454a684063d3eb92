// Fuzzes the hexadecimal decoding of Stream2Hex, both the decoder itself and
// the element pulling its text through a data link as TxBlockDecoder does.
// Properties: at most half as many bytes as characters; the bytes encoded
// back as hex are the start of the input (letter case aside); and decoding
// only stops short at a pair that holds a non-digit.
#include <cstdint>
#include <string>

#include "elements/Memory.h"
#include "elements/Stream2Hex.h"
#include "tests/fuzz/fuzz_check.h"

using namespace el;

namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string toLowerHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const std::string out = Stream2Hex::decode(in);

  CHECK(out.size() <= in.size() / 2);
  const std::string again = toLowerHex(out);
  for (size_t i = 0; i < again.size(); ++i) CHECK(again[i] == lower(in[i]));
  const size_t next = 2 * out.size();
  if (next + 1 < in.size()) CHECK(!isHexDigit(in[next]) || !isHexDigit(in[next + 1]));

  // The element: the text pulled through its link, the bytes fired whole.
  setEventsOn(true);
  Memory memory(Value::text(in));
  Stream2Hex decoder;
  link(decoder.text, memory, &Memory::value);
  Value fired;
  int fires = 0;
  decoder.onResult.connect([&](const Value& v) {
    fired = v;
    ++fires;
  });
  decoder.convert(Value::text("ignored"));
  CHECK(fires == 1);
  CHECK(fired == Value::text(out));
  return 0;
}
