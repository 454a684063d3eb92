#include "elements/value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ascii.h"

namespace el {

namespace {

// A non-negative whole number as base-10^9 limbs, least significant first:
// enough arithmetic to print a double's exact decimal value.
using Limbs = std::vector<uint32_t>;
constexpr uint32_t kLimb = 1000000000;

void multiply(Limbs& n, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : n) {
    uint64_t v = uint64_t(limb) * factor + carry;
    limb = uint32_t(v % kLimb);
    carry = v / kLimb;
  }
  for (; carry; carry /= kLimb) n.push_back(uint32_t(carry % kLimb));
}

std::string decimal(const Limbs& n) {
  std::string s;
  for (uint32_t limb : n)
    for (int i = 0; i < 9; ++i, limb /= 10) s += char('0' + limb % 10);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  std::reverse(s.begin(), s.end());
  return s;
}

// What printf's "%f" makes of a double: the exact value rounded to six
// decimals, halves to even. Written out because the C library's formatter
// costs the Windows executable some 20 KB. Every NaN prints "nan", as the
// Windows runtime prints it.
std::string sixDecimals(double d) {
  if (std::isnan(d)) return "nan";
  std::string sign = std::signbit(d) ? "-" : "";
  if (std::isinf(d)) return sign + "inf";
  int exp = 0;
  double fraction = std::frexp(std::fabs(d), &exp);
  uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));  // |d| = mantissa * 2^(exp - 53)
  Limbs n = {uint32_t(mantissa % kLimb), uint32_t(mantissa / kLimb % kLimb),
             uint32_t(mantissa / kLimb / kLimb)};
  // |d| * 10^6 = mantissa * 5^6 * 2^(exp - 53 + 6)
  multiply(n, 15625);
  int twos = exp - 47;
  std::string digits;
  if (twos >= 0) {
    for (int k = twos; k > 0; k -= 29) multiply(n, 1u << std::min(k, 29));
    digits = decimal(n);
  } else {
    // Dividing by 2^k is multiplying by 5^k and dropping k decimal digits.
    size_t drop = size_t(-twos);
    for (int k = -twos; k > 0; k -= 13) {
      uint32_t five = 1;
      for (int i = std::min(k, 13); i > 0; --i) five *= 5;
      multiply(n, five);
    }
    std::string all = decimal(n);
    if (all.size() <= drop) all.insert(0, drop + 1 - all.size(), '0');
    digits = all.substr(0, all.size() - drop);
    std::string rest = all.substr(all.size() - drop);
    bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    bool half = rest[0] == '5' && !above;
    if (above || (half && (digits.back() - '0') % 2 == 1)) {
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) digits.insert(0, 1, '1');
      else ++digits[i - 1];
    }
  }
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
  digits.insert(digits.size() - 6, 1, '.');
  return sign + digits;
}

}  // namespace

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

Value Value::real(double v) {
  Value r;
  r.kind_ = Kind::Real;
  r.real_ = v;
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
  if (negative) acc = 0u - acc;
  return static_cast<int32_t>(acc);
}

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
    case Kind::Real: {
      std::string s = sixDecimals(real_);
      // Trim the fixed six decimals to the shortest plain form.
      if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
      }
      return s;
    }
  }
  return {};
}

int32_t Value::toInt() const {
  switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return int_;
    case Kind::Text: return parseLeadingInt(text_);
    case Kind::Real: {
      if (std::isnan(real_)) return 0;
      double r = std::nearbyint(real_);
      if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
      if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
      return static_cast<int32_t>(r);
    }
  }
  return 0;
}

bool Value::toBool() const { return !(kind_ == Kind::Integer && int_ == 0); }

double Value::toReal() const {
  switch (kind_) {
    case Kind::Real: return real_;
    case Kind::Integer: return int_;
    default: return toInt();
  }
}

bool Value::operator==(const Value& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer: return int_ == o.int_;
    case Kind::Text: return text_ == o.text_;
    case Kind::Real: return real_ == o.real_;
  }
  return false;
}

}  // namespace el
