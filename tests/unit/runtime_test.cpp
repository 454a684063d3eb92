// The element runtime: values, links, the event switch and the read rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/Hub.h"
#include "elements/runtime.h"
#include "platform/text1251.h"
#include "elements/value.h"

using namespace el;

namespace {
// Turns the global event switch on for its lifetime and off at scope end, so no test leaves it on
// for the next.
struct EventsOn {
  EventsOn() { setEventsOn(true); }
  ~EventsOn() { setEventsOn(false); }
};
}  // namespace

// Text reads as an integer from an optional sign and the digits right after it: "+7x" gives 7,
// "-12abc" gives -12, and " 5" gives 0 because the blank stops it at once. Only the integer 0 is
// false, so the text "0" and the null value are both true.
TEST(Value, ConvertsBetweenKindsAsTheRuntimeDefines) {
  struct Case {
    Value v;
    std::string text;
    int32_t integer;
    bool truth;
  } cases[] = {
      {Value(), "", 0, true},
      {Value::integer(0), "0", 0, false},
      {Value::integer(-42), "-42", -42, true},
      {Value::text("100"), "100", 100, true},
      {Value::text("+7x"), "+7x", 7, true},
      {Value::text("-12abc"), "-12abc", -12, true},
      {Value::text(" 5"), " 5", 0, true},  // no leading blanks
      {Value::text("abc"), "abc", 0, true},
      {Value::text("0"), "0", 0, true},  // only the integer 0 is false
      {Value::text(""), "", 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.toText(), c.text);
    EXPECT_EQ(c.v.toInt(), c.integer) << c.text;
    EXPECT_EQ(c.v.toBool(), c.truth) << c.text;
  }
}

// The explicit length keeps the zero byte inside the text; a text cut at that byte would have size
// 2 and equal "12".
TEST(Value, TextCarriesZeroBytesByLength) {
  std::string bytes("12\0" "45", 5);
  Value v = Value::text(bytes);
  EXPECT_EQ(v.toText().size(), 5u);
  EXPECT_EQ(v.toText(), bytes);
  EXPECT_NE(v, Value::text("12"));
}

// 4294967297 is 2^32 + 1, so wrapping modulo 2^32 reads it as 1.
TEST(Value, HugeDigitStringsWrapLikeThirtyTwoBitArithmetic) {
  EXPECT_EQ(Value::text("4294967297").toInt(), 1);
  EXPECT_EQ(Value::text("-2147483648").toInt(), INT32_MIN);
}

// While the switch is off, firing calls no handler and a pull yields null without asking its
// source. Connections made meanwhile are kept and work once EventsOn switches it on.
TEST(EventSwitch, WhileOffFiringDoesNothingAndPullsYieldNull) {
  setEventsOn(false);
  int calls = 0;
  EventPoint e;
  e.connect([&](const Value&) { ++calls; });
  DataPoint d;
  d.connect([] { return Value::integer(5); });
  e.fire(Value());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(d.pull().isNull());
  EventsOn on;
  e.fire(Value());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(d.pull(), Value::integer(5));
}

namespace {
// An element with two inputs and a getter, telling which of them a link
// reached and on which element.
struct Probe {
  std::vector<std::string>& seen;
  std::string name;
  void first(const Value& v) { seen.push_back(name + ".first " + v.toText()); }
  void second(const Value& v) { seen.push_back(name + ".second " + v.toText()); }
  Value own() const { return Value::text(name); }
};
}  // namespace

// Two Probes of one type show that a link reaches the very object it was given.
TEST(Link, CallsTheLinkedInputOrGetterOfTheLinkedElement) {
  EventsOn on;
  std::vector<std::string> seen;
  Probe p{seen, "p"}, q{seen, "q"};
  EventPoint a, b;
  DataPoint fromP, fromQ;
  link(a, q, &Probe::second);
  link(b, p, &Probe::first);
  link(fromP, p, &Probe::own);
  link(fromQ, q, &Probe::own);
  a.fire(Value::text("1"));
  b.fire(Value::integer(2));
  EXPECT_EQ(seen, (std::vector<std::string>{"q.second 1", "p.first 2"}));
  EXPECT_EQ(fromP.pull(), Value::text("p"));
  EXPECT_EQ(fromQ.pull(), Value::text("q"));
  // A point carries one link: linking again replaces it.
  link(a, p, &Probe::first);
  // After the relink only p hears a: the log gains one entry, and nothing more reaches q.second.
  a.fire(Value::text("3"));
  EXPECT_EQ(seen.back(), "p.first 3");
  EXPECT_EQ(seen.size(), 3u);
}

// Output 1 feeds inner, and both of inner's outputs fire before outer's output 2, so each chain
// ends before the hub's next output starts.
TEST(Hub, FiresOutputsInOrderEachChainToItsEndFirst) {
  EventsOn on;
  std::vector<std::string> trace;
  Hub outer(1, 2), inner(1, 2);
  link(outer.out(1), inner, &Hub::in);
  inner.out(1).connect([&](const Value& v) { trace.push_back("inner1:" + v.toText()); });
  inner.out(2).connect([&](const Value& v) { trace.push_back("inner2:" + v.toText()); });
  outer.out(2).connect([&](const Value& v) { trace.push_back("outer2:" + v.toText()); });
  outer.in(Value::text("x"));
  EXPECT_EQ(trace, (std::vector<std::string>{"inner1:x", "inner2:x", "outer2:x"}));
}

// Only output 8 is connected; it fires once, and the unconnected outputs call nothing.
TEST(Hub, UnlinkedOutputsAreSkipped) {
  EventsOn on;
  int calls = 0;
  Hub h(3, 8);
  h.out(8).connect([&](const Value&) { ++calls; });
  h.in(Value());
  EXPECT_EQ(calls, 1);
}

// The linked value comes first unless it is null, so even empty text from a link wins. Next comes
// the own setting unless it is empty, then the incoming value. When all three are empty the result
// is empty text, never null.
TEST(ReadRule, LinkedValueThenOwnSettingThenIncoming) {
  EventsOn on;
  DataPoint unlinked, linkedNull, linkedText;
  linkedNull.connect([] { return Value(); });
  linkedText.connect([] { return Value::text(""); });
  EXPECT_EQ(readData(linkedText, Value::text("own"), Value::text("in")), Value::text(""));
  EXPECT_EQ(readData(linkedNull, Value::text("own"), Value::text("in")), Value::text("own"));
  EXPECT_EQ(readData(unlinked, Value::text(""), Value::text("in")), Value::text("in"));
  EXPECT_EQ(readData(unlinked, Value(), Value()), Value::text(""));
}

TEST(Text1251, RoundTripsTheProgramsRussianTexts) {
  for (const char* s : {"Прозвонка прошивочного кабеля", "Искать TX", "TX включён", "Ёлка №5",
                        "начнёт дёргаться"}) {
    std::string b = w1251(s);
    EXPECT_EQ(utf8From1251(b), s);
  }
  // Each Cyrillic letter becomes one byte, so four letters give four bytes.
  EXPECT_EQ(w1251("Стоп"), "\xD1\xF2\xEE\xEF");
  EXPECT_EQ(w1251("ёЁ"), "\xB8\xA8");
}
