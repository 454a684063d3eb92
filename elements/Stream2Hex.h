// Decodes hexadecimal text into bytes: pairs of digits from the start,
// stopping at the first pair with a non-digit; an odd last digit is ignored.
#pragma once
#include <string>

#include "elements/runtime.h"

namespace el {

class Stream2Hex {
 public:
  void convert(const Value& v = {});
  DataPoint text;
  EventPoint onResult;

  static std::string decode(const std::string& hex);
};

}  // namespace el
