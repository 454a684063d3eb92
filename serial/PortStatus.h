// Shows a failure of the serial channel, or of a search's timer, without a
// dialog and without stopping anything: the "Порт" label turns red, and it
// and the port box carry a tooltip saying in plain Russian what failed and
// why. The latest failure shows; the next success of the same kind (a port
// opened, a timer started) takes it away. While nothing has failed, the
// port box's tooltip is the selected port's description, if it has one.
// What it shows goes out of its points, linked to the label and the box;
// each fires only when what it shows changes.
#pragma once
#include <string>

#include "elements/runtime.h"
#include "platform/geometry.h"

namespace serial {

constexpr el::Color kFailedColor = el::Color::hex(0xFF0000);
constexpr el::Color kNormalTextColor = el::Color::hex(0x000000);

class PortStatus {
 public:

  // The port failed: the value is the sentence to show (ComAsync::onFailure).
  void showFailure(const el::Value& text);
  // The port works again: a port failure shown goes, a timer's stays.
  void clearFailure(const el::Value& = {});
  // A search's timer was started (the integer 1) or would not start (0).
  void timerStarted(const el::Value& started);
  // The selected port's description; the empty text for none.
  void describe(const el::Value& description);

  el::EventPoint onColor;     // the label's text colour, the integer 0xRRGGBB
  el::EventPoint onLabelTip;  // the label's tooltip; the empty text for none
  el::EventPoint onBoxTip;    // the port box's tooltip

 private:
  // An RX search starts its timer before it opens the port: an open must
  // not take away a timer's failure.
  enum class Source { Port, Timer };
  void show(Source source, const std::string& text);
  // Takes the failure away when it came from `source`.
  void clear(Source source);

  std::string text_;
  std::string description_;
  Source source_ = Source::Port;
};

}  // namespace serial
