// Fires onLength with the number of bytes of the incoming value as text, zero
// bytes included (the text of an integer is its digits, of null nothing).
#pragma once
#include "elements/runtime.h"

namespace el {

class TextLength {
 public:
  void measure(const Value& v = {});
  EventPoint onLength;
};

}  // namespace el
