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

// What a link calls: the input method (or the getter) of one element. One
// function object type for the elements of every kind, so the program
// carries a single copy of std::function's machinery for all links rather
// than one per kind (docs/size.md). The method is kept as a member pointer of
// a stand-in class, and a one-line function per kind turns it back into
// its own type for the call: a round trip the language guarantees.
struct AnyElement {};
struct InputCall {
  using Input = void (AnyElement::*)(const Value&);
  void* element;
  Input input;
  void (*call)(void* element, Input input, const Value& v);
  void operator()(const Value& v) const { call(element, input, v); }
};
struct GetterCall {
  using Getter = Value (AnyElement::*)() const;
  const void* element;
  Getter getter;
  Value (*call)(const void* element, Getter getter);
  Value operator()() const { return call(element, getter); }
};
template <class T>
void callInput(void* element, InputCall::Input input, const Value& v) {
  (static_cast<T*>(element)->*reinterpret_cast<void (T::*)(const Value&)>(input))(v);
}
template <class T>
Value callGetter(const void* element, GetterCall::Getter getter) {
  return (static_cast<const T*>(element)->*reinterpret_cast<Value (T::*)() const>(getter))();
}
// The part of link() that is the same for every kind: out of line, once.
void connectCall(EventPoint& from, const InputCall& call);
void connectCall(DataPoint& point, const GetterCall& call);

// link(a.onClick, hub, &Hub::in): the target's input method, of its own
// kind or of one it is made from (&Control::setTooltip on a Label).
template <class T, class K>
void link(EventPoint& from, T& to, void (K::*input)(const Value&)) {
  K& target = to;
  connectCall(from, InputCall{&target, reinterpret_cast<InputCall::Input>(input), &callInput<K>});
}
// For multi-input elements that are told which input is meant.
template <class T>
void link(EventPoint& from, T& to, void (T::*input)(const Value&, int), int index) {
  from.connect([&to, input, index](const Value& v) { (to.*input)(v, index); });
}
// link(compare.op1, label, &Label::text): the provider's getter.
template <class T>
void link(DataPoint& point, T& provider, Value (T::*getter)() const) {
  connectCall(point, GetterCall{&provider, reinterpret_cast<GetterCall::Getter>(getter), &callGetter<T>});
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
