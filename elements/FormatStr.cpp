/*
 * Builds text from a mask: compose reads each argument's data point and format substitutes the
 * texts into the mask.
 */
#include "elements/FormatStr.h"

#include "platform/ascii.h"

namespace el {

FormatStr::FormatStr(std::string mask, int argCount) : mask_(std::move(mask)), args_(argCount) {}

std::string FormatStr::format(const std::string& mask, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    // A '%' as the mask's last character is copied as it is.
    if (mask[i] == '%' && i + 1 < mask.size()) {
      char c = mask[i + 1];
      if (c == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (c >= '1' && c <= '9') {
        // Longest placeholder number that names an argument: %12 before %1.
        size_t j = i + 1, n = 0, best = 0, bestEnd = 0;
        while (j < mask.size() && isAsciiDigit(mask[j])) {
          n = n * 10 + size_t(mask[j] - '0');
          ++j;
          // The longest number that names an argument wins: with 5 arguments "%12" gives argument
          // 1 then '2'; with 12, "%123" gives argument 12 then '3'.
          if (n >= 1 && n <= args.size()) {
            best = n;
            bestEnd = j;
          }
          // More digits only make n larger, so once it passes the count no later prefix can match.
          if (n > args.size()) break;
        }
        if (best != 0) {
          out += args[best - 1];
          // bestEnd - 1 so the loop's ++i lands on the first character after the placeholder.
          i = bestEnd - 1;
          continue;
        }
      }
    }
    out += mask[i];
  }
  return out;
}

void FormatStr::compose(const Value& v) {
  std::vector<std::string> values;
  // Only the first argument falls back to the incoming value; the rest get a null fallback.
  for (size_t i = 0; i < args_.size(); ++i)
    values.push_back(readData(args_[i], Value(), i == 0 ? v : Value()).toText());
  onText.fire(Value::text(format(mask_, values)));
}

}  // namespace el
