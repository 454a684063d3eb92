// Shows a failure of the serial channel without a dialog and without
// stopping anything: the "Порт" label turns red, and it and the port box
// carry a tooltip saying in plain Russian which port failed and why. The
// next successful open takes it away.
#pragma once
#include <string>

#include "elements/ComAsync.h"
#include "platform/toolkit.h"

namespace serial {

// The sentence shown for a failure, in Windows-1251. systemText is the
// system's own description of the error code (used for the errors that
// have no plainer wording).
std::string failureText(const el::PortFailure& f, const std::string& systemText);

constexpr el::Color kFailedColor = el::Color::hex(0xFF0000);
constexpr el::Color kNormalTextColor = el::Color::hex(0x000000);

class PortStatus {
 public:
  PortStatus(el::NativeWindow& label, el::NativeWindow& box) : label_(label), box_(box) {}
  void show(const std::string& text);
  void clear();

 private:
  el::NativeWindow& label_;
  el::NativeWindow& box_;
  std::string text_;
};

}  // namespace serial
