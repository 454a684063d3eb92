// The element runtime: event links, data links, the global event switch and
// the start-up list of forms.
//
// An event link is a direct synchronous call: firing runs the target's input
// to its end (with everything it fires in turn) before the firing element
// goes on. An event point carries at most one link; fan-out is a Hub's job.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "elements/value.h"

namespace el {

// Off while schemas are built and after the main window has closed.
bool eventsOn();
void setEventsOn(bool on);

class EventPoint {
 public:
  using Target = std::function<void(const Value&)>;
  void connect(Target target);
  bool linked() const { return static_cast<bool>(target_); }
  // Does nothing while the switch is off or nothing is linked.
  void fire(const Value& v) const;

 private:
  Target target_;
};

class DataPoint {
 public:
  using Provider = std::function<Value()>;
  void connect(Provider provider);
  bool linked() const { return static_cast<bool>(provider_); }
  // Null while the switch is off or nothing is linked.
  Value pull() const;

 private:
  Provider provider_;
};

// link(a.onClick, hub, &Hub::in): the target's input method.
template <class T>
void link(EventPoint& from, T& to, void (T::*input)(const Value&)) {
  from.connect([&to, input](const Value& v) { (to.*input)(v); });
}
// For multi-input elements that are told which input is meant.
template <class T>
void link(EventPoint& from, T& to, void (T::*input)(const Value&, int), int index) {
  from.connect([&to, input, index](const Value& v) { (to.*input)(v, index); });
}
// link(compare.op1, label, &Label::text): the provider's getter.
template <class T>
void link(DataPoint& point, T& provider, Value (T::*getter)() const) {
  point.connect([&provider, getter] { return (provider.*getter)(); });
}

// The schemas make their links with EL_LINK(from, to, input...): the same
// call, and in the host build (EL_RECORD_LINKS) also a note of the link in
// the site's own words, which the wiring diagrams are drawn from
// (tools/wiring). The shipped program carries none of it.
#ifdef EL_RECORD_LINKS
struct LinkRecord {
  bool data = false;     // a data link: `to`'s getter feeds `from`'s point
  std::string file;      // the link site's file
  std::string fromInstance, fromPoint;  // "StopHub", "out(Stop::ClosePort)"
  std::string toInstance, toInput;      // "SerialPort", "ComAsync::close"
  const void* fromAddress = nullptr;    // the point
  const void* toAddress = nullptr;      // the element
};
// Links made while a list is set are noted in it; null stops the noting.
void recordLinks(std::vector<LinkRecord>* into);
void noteLink(const char* file, const char* from, const char* to, const char* input,
              const EventPoint* point, const void* element);
void noteLink(const char* file, const char* from, const char* to, const char* input,
              const DataPoint* point, const void* element);
#define EL_LINK(from, to, ...)                                                      \
  (::el::noteLink(__FILE__, #from, #to, #__VA_ARGS__, &(from), &(to)),             \
   ::el::link(from, to, __VA_ARGS__))
#else
#define EL_LINK(from, to, ...) ::el::link(from, to, __VA_ARGS__)
#endif

// The read rule for a data point: the linked value when the link yields one,
// else the element's own setting when not empty, else the incoming value.
Value readData(const DataPoint& point, const Value& own, const Value& incoming);

class MainForm;
// Forms enter this list when created; start-up walks it once and empties it.
std::vector<MainForm*>& startupList();

}  // namespace el
