/*
 * Keeps the global event switch, the single-link event and data points, the optional link
 * recording and the start-up form list. Firing and pulling check the switch first, so no event or
 * data flows until setEventsOn(true).
 */
#include "elements/runtime.h"

namespace el {

namespace {
// Starts off: links made while schemas are built carry nothing until the switch is turned on.
bool g_eventsOn = false;
}

bool eventsOn() { return g_eventsOn; }
void setEventsOn(bool on) { g_eventsOn = on; }

void EventPoint::connect(Target target) { target_ = std::move(target); }

void EventPoint::fire(const Value& v) const {
  if (g_eventsOn && target_) target_(v);
}

void DataPoint::connect(Provider provider) { provider_ = std::move(provider); }

Value DataPoint::pull() const {
  // A null result here means "no link value" to readData, which then falls back to the element's
  // own setting.
  if (!g_eventsOn || !provider_) return Value();
  return provider_();
}

void connectCall(EventPoint& from, const InputCall& call) { from.connect(call); }

void connectCall(DataPoint& point, const GetterCall& call) { point.connect(call); }

Value readData(const DataPoint& point, const Value& own, const Value& incoming) {
  Value pulled = point.pull();
  if (!pulled.isNull()) return pulled;
  // An empty own text counts as unset, so a setting left blank falls through to the incoming
  // value.
  if (!own.isNull() && !(own.kind() == Value::Kind::Text && own.toText().empty())) return own;
  if (!incoming.isNull()) return incoming;
  // With all three null, the result is empty text rather than null.
  return Value::text("");
}

#ifdef EL_RECORD_LINKS
namespace {
std::vector<LinkRecord>* g_records = nullptr;

// "s.StopHub.out(Stop::ClosePort)" -> "StopHub", "out(Stop::ClosePort)":
// the schema's own name for the instance and the point's name on it.
void split(std::string text, std::string& instance, std::string& point) {
  // Only a leading "s." is dropped; a name without it is split as it stands.
  if (text.compare(0, 2, "s.") == 0) text.erase(0, 2);
  size_t dot = text.find('.');
  instance = text.substr(0, dot);
  // Without a dot the whole text is the instance and the point is empty.
  point = dot == std::string::npos ? "" : text.substr(dot + 1);
}

void note(bool data, const char* file, const char* from, const char* to, const char* input,
          const void* point, const void* element) {
  if (!g_records) return;
  LinkRecord r;
  r.data = data;
  r.file = file;
  split(from, r.fromInstance, r.fromPoint);
  std::string ignored;
  // Only the target's instance is kept; the input is taken from the separate input text.
  split(to, r.toInstance, ignored);
  // The input arrives as the macro's stringified text, such as "&Hub::in"; the leading & is
  // dropped to give "Hub::in".
  r.toInput = input[0] == '&' ? input + 1 : input;
  r.fromAddress = point;
  r.toAddress = element;
  g_records->push_back(std::move(r));
}
}  // namespace

void recordLinks(std::vector<LinkRecord>* into) { g_records = into; }

void noteLink(const char* file, const char* from, const char* to, const char* input,
              const EventPoint* point, const void* element) {
  note(false, file, from, to, input, point, element);
}

void noteLink(const char* file, const char* from, const char* to, const char* input,
              const DataPoint* point, const void* element) {
  note(true, file, from, to, input, point, element);
}
#endif

std::vector<MainForm*>& startupList() {
  // A function-local static, built at first use, so forms registering during static initialisation
  // find the list ready whatever the order.
  static std::vector<MainForm*> list;
  return list;
}

}  // namespace el
