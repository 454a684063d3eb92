/*
 * Turns failure sentences and timer results into the label colour and the two tooltips. It keeps
 * one shown text and the source, port or timer, that set it. show records the source even when the
 * text repeats, so a later clear from that source still works, while a clear from the other source
 * leaves the text as it is. Whenever no failure shows, the box tooltip falls back to the port
 * description.
 */
#include "serial/PortStatus.h"

#include "serial/port_status.h"

namespace serial {

void PortStatus::showFailure(const el::Value& text) { show(Source::Port, text.toText()); }

void PortStatus::clearFailure(const el::Value&) { clear(Source::Port); }

void PortStatus::timerStarted(const el::Value& started) {
  // The integer 1 clears only a timer failure. 0 shows timerFailureText and replaces whatever
  // showed, a port failure included.
  if (started.toBool())
    clear(Source::Timer);
  else
    show(Source::Timer, timerFailureText());
}

void PortStatus::show(Source source, const std::string& text) {
  // The source is taken before the repeat check, so a port failure repeating the text a timer set
  // becomes the port's to clear.
  source_ = source;
  if (text == text_) return;  // a search repeats its failure every tick
  text_ = text;
  // The colour goes out as the integer 0xRRGGBB, and both tooltips get the text shortened by
  // tooltipText.
  onColor.fire(el::Value::integer(int32_t(kFailedColor.toHex())));
  onLabelTip.fire(el::Value::text(tooltipText(text_)));
  onBoxTip.fire(el::Value::text(tooltipText(text_)));
}

void PortStatus::clear(Source source) {
  // With nothing showing, or a failure from the other source, no point fires. So an open after a
  // timer failure keeps the label red.
  if (text_.empty() || source != source_) return;
  text_.clear();
  onColor.fire(el::Value::integer(int32_t(kNormalTextColor.toHex())));
  onLabelTip.fire(el::Value::text(""));
  // An empty description gives the box an empty tooltip, since tooltipText of the empty text is
  // empty.
  onBoxTip.fire(el::Value::text(tooltipText(description_)));
}

void PortStatus::describe(const el::Value& description) {
  std::string d = description.toText();
  if (d == description_) return;
  description_ = d;
  // While a failure shows, the new description is only stored; clear puts it on the box later.
  if (text_.empty()) onBoxTip.fire(el::Value::text(tooltipText(description_)));
}

}  // namespace serial
