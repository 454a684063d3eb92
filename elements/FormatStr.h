// Fires onText with its mask, "%1".."%n" filled from its arguments and "%%"
// made "%". The first argument falls back to the incoming value.
#pragma once
#include <string>
#include <vector>

#include "elements/runtime.h"

namespace el {

class FormatStr {
 public:
  FormatStr(std::string mask, int argCount);
  void compose(const Value& v = {});
  DataPoint& arg(int n) { return args_.at(n - 1); }  // 1-based
  EventPoint onText;

  static std::string format(const std::string& mask, const std::vector<std::string>& args);

 private:
  std::string mask_;
  std::vector<DataPoint> args_;
};

}  // namespace el
