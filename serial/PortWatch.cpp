/*
 * Builds the port list lines, each port's name followed by a tab and the first non-empty
 * description whose port name matches ignoring case, and fires them. Device notices are gathered
 * under one timer of kSettleMs, and the idle request under one idle id. Each id is zero when
 * nothing is pending, so the destructor stops only what is still pending.
 */
#include "serial/PortWatch.h"

#include "platform/trace.h"
#include "serial/port_names.h"

namespace el {

PortWatch::PortWatch(Toolkit& ui, PortList& ports, PortDescriptions& descriptions)
    : ui_(ui), ports_(ports), descriptions_(descriptions) {}

PortWatch::~PortWatch() {
  if (timer_) ui_.stopTimer(timer_);
  if (idle_) ui_.stopTimer(idle_);
}

void PortWatch::refresh(const Value&) {
  auto names = ports_.names();
  // An unreadable list returns before any description is asked for.
  if (!names) return;
  auto described = descriptions_.describe();
  std::string lines;
  for (const std::string& name : *names) {
    if (!lines.empty()) lines += '\n';
    lines += name;
    // Descriptions are matched per listed name: one for a port not in the list is ignored, and
    // once a usable one is found, further matches are skipped.
    for (const PortDescription& d : described) {
      std::string note = samePortName(d.port, name) ? describePort(d) : "";
      if (note.empty()) continue;
      lines += '\t' + note;
      break;
    }
  }
  onList.fire(Value::text(lines));
  traceMark("port list with descriptions");
}

void PortWatch::refreshWhenIdle(const Value&) {
  if (idle_) return;  // one is on its way
  idle_ = ui_.whenIdle([this] {
    // The id is cleared before refresh, so a refreshWhenIdle called from within onList can queue
    // another.
    idle_ = 0;
    refresh();
  });
}

void PortWatch::noticed(const Value&) {
  // Later notices while the wait runs change nothing, so a burst costs one read, kSettleMs after
  // its first notice.
  if (timer_) return;
  timer_ = ui_.startTimer(kSettleMs, [this] { settled(); });
}

void PortWatch::settled() {
  // The timer is stopped before the read, so each wait ticks once. onList fires before onChange.
  ui_.stopTimer(timer_);
  timer_ = 0;
  refresh();
  onChange.fire(Value());
}

}  // namespace el
