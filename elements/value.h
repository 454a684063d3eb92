// A data value: what an event carries and a data point yields.
// Text is a length-counted byte string (Windows-1251 where readable) and may
// hold zero bytes; nothing here treats a zero byte as an end mark.
#pragma once
#include <cstdint>
#include <string>

namespace el {

class Value {
 public:
  enum class Kind { Null, Integer, Text };

  Value() = default;
  static Value integer(int32_t v);
  static Value text(std::string v);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }

  // Conversions used everywhere: decimal digits for integers, the empty text
  // for null; a text reads an optional sign and the digits up to the first
  // other character.
  std::string toText() const;
  int32_t toInt() const;
  // Only the integer 0 is false.
  bool toBool() const;

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

 private:
  Kind kind_ = Kind::Null;
  int32_t int_ = 0;
  std::string text_;
};

// Reads "[+|-]digits..." the way every text-to-number conversion here does:
// no leading blanks, stops at the first non-digit, no digits give 0. Values
// outside the 32-bit range wrap around modulo 2^32, never saturate: every
// element that reads a number from a text gets the same 32-bit result.
int32_t parseLeadingInt(const std::string& s);

// The part of a byte string before its first zero byte: what a C string
// (a label's text, a list item, a text resource) keeps of it.
std::string upToZero(std::string s);

}  // namespace el
