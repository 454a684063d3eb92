/*
 * Builds and converts the three kinds of Value. The factories set the kind and its payload. toText
 * and toInt convert through decimal digits and parseLeadingInt. Equality needs both the same kind
 * and the same payload.
 */
#include "elements/value.h"

#include "platform/ascii.h"

namespace el {

Value Value::integer(int32_t v) {
  Value r;
  r.kind_ = Kind::Integer;
  r.int_ = v;
  return r;
}

Value Value::text(std::string v) {
  Value r;
  r.kind_ = Kind::Text;
  r.text_ = std::move(v);
  return r;
}

int32_t parseLeadingInt(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  uint32_t acc = 0;  // unsigned: overflow wraps instead of being undefined
  for (; i < s.size() && isAsciiDigit(s[i]); ++i)
    acc = acc * 10u + static_cast<uint32_t>(s[i] - '0');
  // For "-5", acc is 5, and 0u - 5 is 4294967291, which converts to -5; "3000000000" gives
  // -1294967296.
  if (negative) acc = 0u - acc;
  return static_cast<int32_t>(acc);
}

// A string with no zero byte comes back whole.
std::string upToZero(std::string s) {
  size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return s;
}

std::string Value::toText() const {
  switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(int_);
    case Kind::Text: return text_;
  }
  return {};
}

int32_t Value::toInt() const {
  switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return int_;
    case Kind::Text: return parseLeadingInt(text_);
  }
  return 0;
}

// Null and every text, even "0" or the empty text, are true.
bool Value::toBool() const { return !(kind_ == Kind::Integer && int_ == 0); }

bool Value::operator==(const Value& o) const {
  // Integer 5 and text "5" are never equal.
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer: return int_ == o.int_;
    case Kind::Text: return text_ == o.text_;
  }
  return false;
}

}  // namespace el
