// Shows a failure of the serial channel, or of a search's timer, without a
// dialog and without stopping anything: the "Порт" label turns red, and it
// and the port box carry a tooltip saying in plain Russian what failed and
// why. The latest failure shows; the next success of the same kind (a port
// opened, a timer started) takes it away. While nothing has failed, the
// port box's tooltip is the selected port's description, if it has one.
#pragma once
#include <string>

#include "elements/ComAsync.h"
#include "platform/toolkit.h"

namespace serial {

// The sentence shown for a failure, in Windows-1251. systemText is the
// system's own description of the error code (used for the errors that
// have no plainer wording).
std::string failureText(const el::PortFailure& f, const std::string& systemText);
// The sentence shown when a search's timer will not start, so it cannot tick.
std::string timerFailureText();

// A tooltip's text as it is shown: a run of characters without a blank
// longer than kTipRun (a long device path) keeps its start and its end
// with "..." between, and the whole is at most kTipLength characters, the
// last three "..." when cut; so no tooltip runs off the screen.
constexpr size_t kTipRun = 60;
constexpr size_t kTipLength = 300;
std::string tooltipText(const std::string& text);

// Why a search sends nothing, in a word or two, in Windows-1251: its
// button's caption while its port writes nothing (ComAsync::heldBy).
std::string heldCaption(el::SerialError heldBy);

// heldCaption of the port's present reason, as a data point's provider.
class HeldCaption {
 public:
  explicit HeldCaption(const el::ComAsync& port) : port_(port) {}
  el::Value text() const { return el::Value::text(heldCaption(port_.heldBy())); }

 private:
  const el::ComAsync& port_;
};

constexpr el::Color kFailedColor = el::Color::hex(0xFF0000);
constexpr el::Color kNormalTextColor = el::Color::hex(0x000000);

class PortStatus {
 public:
  // An RX search starts its timer before it opens the port: an open must
  // not take away a timer's failure.
  enum class Source { Port, Timer };

  PortStatus(el::NativeWindow& label, el::NativeWindow& box) : label_(label), box_(box) {}
  void show(Source source, const std::string& text);
  // Takes the failure away when it came from `source`.
  void clear(Source source);
  // The selected port's description; the empty text for none.
  void describe(const std::string& description);

 private:
  el::NativeWindow& label_;
  el::NativeWindow& box_;
  std::string text_;
  std::string description_;
  Source source_ = Source::Port;
};

}  // namespace serial
