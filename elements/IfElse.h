// Compares op1 with op2 and fires onTrue or onFalse with the incoming value.
// The kind of op1 decides how: texts compare byte-exact for equal and not
// equal, and without regard to ASCII letter case for the orderings.
#pragma once
#include "elements/runtime.h"

namespace el {

class IfElse {
 public:
  enum Type { Equal = 0, Less, Greater, LessOrEqual, GreaterOrEqual, NotEqual };
  explicit IfElse(int type, Value op1Own = {}, Value op2Own = {})
      : type_(type), op1Own_(std::move(op1Own)), op2Own_(std::move(op2Own)) {}
  void compare(const Value& v);
  DataPoint op1, op2;
  EventPoint onTrue, onFalse;

  static bool test(int type, const Value& a, const Value& b);

 private:
  int type_;
  Value op1Own_, op2Own_;
};

}  // namespace el
