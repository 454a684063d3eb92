/*
 * Lists the serial ports as text lines and lists them again after device changes. Each line is a
 * port name, followed by a tab and its cleaned description when it has one. A burst of device
 * notices starts one settle timer. Only when that timer fires does the list refresh and onChange
 * fire.
 */
#include "elements/PortWatch.h"

#include <cctype>

#include "elements/port_names.h"

namespace el {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

PortWatch::PortWatch(Toolkit& ui, Registry& registry, PortDescriptions& descriptions,
                     DeviceWatch& devices)
    : ui_(ui), registry_(registry), descriptions_(descriptions), devices_(devices) {
  // The callback captures this, so the destructor clears it before the object goes away.
  devices_.onChange([this](const DeviceChange&) { noticed(); });
}

PortWatch::~PortWatch() {
  devices_.onChange(nullptr);
  if (timer_) ui_.stopTimer(timer_);
}

void PortWatch::refresh(const Value&) {
  auto names = readPortNames(registry_);
  // When readPortNames gives nothing, onList does not fire at all, so listeners keep the list they
  // last got.
  if (!names) return;
  // Port names ignore letter case on every system that has COM names.
  std::map<std::string, std::string> described;
  // A port described twice, differing only in letter case, keeps the later description.
  for (const auto& [port, text] : descriptions_.describe()) described[upper(port)] = text;
  std::string lines;
  for (const std::string& name : *names) {
    if (!lines.empty()) lines += '\n';
    lines += name;
    auto it = described.find(upper(name));
    // For example, "com3" matches a description keyed "COM3" and gives the line "COM3" plus a tab
    // and the cleaned text; an empty cleaned text adds no tab.
    std::string note = it == described.end() ? std::string() : cleanDescription(it->second);
    if (!note.empty()) lines += '\t' + note;
  }
  onList.fire(Value::text(lines));
}

void PortWatch::noticed() {
  // Notices arriving while the timer runs are folded into the one pending settle.
  if (timer_) return;
  timer_ = ui_.startTimer(kSettleMs, [this] { settled(); });
}

void PortWatch::settled() {
  // The timer is periodic, so it is stopped before refreshing; timer_ back at 0 lets the next
  // notice start a new one.
  ui_.stopTimer(timer_);
  timer_ = 0;
  refresh();
  onChange.fire(Value());
}

}  // namespace el
