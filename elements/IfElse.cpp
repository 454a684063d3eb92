/*
 * Reads both operands, with the incoming value passed as the fallback source, and fires onTrue or
 * onFalse by test's verdict.
 */
#include "elements/IfElse.h"

#include "platform/ascii.h"

namespace el {

bool IfElse::test(int type, const Value& a, const Value& b) {
  int c;
  // Only op1's kind chooses text or integer comparison; b is converted to match it.
  if (a.kind() == Value::Kind::Text) {
    if (type == Equal || type == NotEqual) {
      bool same = a.toText() == b.toText();
      return type == Equal ? same : !same;
    }
    c = compareNoCase(a.toText(), b.toText());
  } else {
    int32_t x = a.toInt(), y = b.toInt();
    // A three-way compare instead of x - y, which could overflow for far-apart values.
    c = x < y ? -1 : y < x ? 1 : 0;
  }
  switch (type) {
    case Equal: return c == 0;
    case Less: return c < 0;
    case Greater: return c > 0;
    case LessOrEqual: return c <= 0;
    case GreaterOrEqual: return c >= 0;
    case NotEqual: return c != 0;
  }
  // An unknown type yields false, so compare fires onFalse.
  return false;
}

void IfElse::compare(const Value& v) {
  Value a = readData(op1, op1Own_, v);
  Value b = readData(op2, op2Own_, v);
  (test(type_, a, b) ? onTrue : onFalse).fire(v);
}

}  // namespace el
