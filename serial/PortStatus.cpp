#include "serial/PortStatus.h"

#include "serial/port_status.h"

namespace serial {

void PortStatus::showFailure(const el::Value& text) { show(Source::Port, text.toText()); }

void PortStatus::clearFailure(const el::Value&) { clear(Source::Port); }

void PortStatus::timerStarted(const el::Value& started) {
  if (started.toBool())
    clear(Source::Timer);
  else
    show(Source::Timer, timerFailureText());
}

void PortStatus::show(Source source, const std::string& text) {
  source_ = source;
  if (text == text_) return;  // a search repeats its failure every tick
  text_ = text;
  label_.setTextColor(kFailedColor);
  label_.setTooltip(tooltipText(text_));
  box_.setTooltip(tooltipText(text_));
}

void PortStatus::clear(Source source) {
  if (text_.empty() || source != source_) return;
  text_.clear();
  label_.setTextColor(kNormalTextColor);
  label_.setTooltip("");
  box_.setTooltip(tooltipText(description_));
}

void PortStatus::describe(const el::Value& description) {
  std::string d = description.toText();
  if (d == description_) return;
  description_ = d;
  if (text_.empty()) box_.setTooltip(tooltipText(description_));
}

}  // namespace serial
