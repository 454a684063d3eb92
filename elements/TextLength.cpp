/*
 * Counts the bytes of a value's text, capped at INT32_MAX so the count fits an integer value.
 */
#include "elements/TextLength.h"

#include <algorithm>

namespace el {

void TextLength::measure(const Value& v) {
  size_t n = std::min<size_t>(v.toText().size(), INT32_MAX);
  onLength.fire(Value::integer(static_cast<int32_t>(n)));
}

}  // namespace el
