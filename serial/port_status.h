// What a failure of the serial channel, or of a search's timer, says to the
// user (shown by PortStatus), and the word a search's button shows while
// its port sends nothing.
#pragma once
#include <string>

#include "serial/ComAsync.h"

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

}  // namespace serial
