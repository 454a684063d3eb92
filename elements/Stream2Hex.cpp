/*
 * Reads hex text from the text point, or else from the incoming value, decodes it to bytes and
 * fires them as a text value.
 */
#include "elements/Stream2Hex.h"

#include "platform/ascii.h"

namespace el {

std::string Stream2Hex::decode(const std::string& hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  // The test i + 1 < size stops before an unpaired digit: "4A5" gives the single byte 0x4A.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = hexDigitValue(hex[i]), lo = hexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return out;
}

void Stream2Hex::convert(const Value& v) {
  onResult.fire(Value::text(decode(readData(text, Value(), v).toText())));
}

}  // namespace el
