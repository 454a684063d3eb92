// Element kinds: each kind's stated behaviour, as tables where it has cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/Button.h"
#include "elements/CheckBox.h"
#include "elements/Counter.h"
#include "elements/DoData.h"
#include "elements/FormatStr.h"
#include "elements/IfElse.h"
#include "elements/IndexToChannel.h"
#include "elements/LED.h"
#include "elements/Label.h"
#include "elements/Memory.h"
#include "elements/MultiElement.h"
#include "elements/PlaySound.h"
#include "elements/Sleep.h"
#include "elements/Stream2Hex.h"
#include "elements/TextLength.h"
#include "elements/Timer.h"
#include "platform/text1251.h"
#include "tests/fakes/fake_platform.h"

using namespace el;

namespace {

// Turns event delivery on through setEventsOn for its lifetime and off when it ends. Tests that
// fire events hold one in scope; the tests below that hold none check only state, painting or the
// sound log.
struct EventsOn {
  EventsOn() { setEventsOn(true); }
  ~EventsOn() { setEventsOn(false); }
};

// Collects what arrives at an event point.
struct Probe {
  std::vector<Value> got;
  // The probe keeps a copy of each value in arrival order. When one probe is attached to several
  // points, their values interleave in the order they were fired.
  void attach(EventPoint& e) {
    e.connect([this](const Value& v) { got.push_back(v); });
  }
};

}  // namespace

TEST(Counter, CountsUpWrapsPastTheMaximumAndResetsSilently) {
  EventsOn on;
  Counter c(0, 5, 1, 0);
  Probe p;
  p.attach(c.onNext);
  // Seven steps from 0 with these arguments give 1 to 5, then wrap past the maximum to 0, then 1.
  // Two more steps bring the count to 9 values. reset then sets 0 without firing, so the next step
  // fires 1 again.
  for (int i = 0; i < 7; ++i) c.next();
  std::vector<int> seen;
  for (const Value& v : p.got) seen.push_back(v.toInt());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
  EXPECT_EQ(p.got[0].kind(), Value::Kind::Integer);
  c.next();
  c.next();
  c.reset();
  EXPECT_EQ(c.value(), 0);
  EXPECT_EQ(p.got.size(), 9u);  // reset fired nothing
  c.next();
  EXPECT_EQ(p.got.back().toInt(), 1);
}

TEST(DoData, FiresThePulledValueElseItsOwnAndIgnoresTheIncoming) {
  EventsOn on;
  // Both elements feed one probe, so the own value comes first. The own element fires its stored
  // "100" and drops "ignored". The linked one pulls the Memory's "12345" through its data pin and
  // drops the integer 3.
  DoData own(Value::text("100"));
  Probe p;
  p.attach(own.onData);
  own.emit(Value::text("ignored"));
  Memory probe(Value::text("12345"));
  DoData linked(Value::text(""));
  link(linked.data, probe, &Memory::value);
  p.attach(linked.onData);
  linked.emit(Value::integer(3));
  ASSERT_EQ(p.got.size(), 2u);
  EXPECT_EQ(p.got[0], Value::text("100"));
  EXPECT_EQ(p.got[1], Value::text("12345"));
}

TEST(FormatStr, FillsPlaceholdersAndKeepsPlainMasks) {
  struct Case {
    std::string mask;
    std::vector<std::string> args;
    // Cases, in order: a mask with no '%' passes through whatever the arguments are; %1 and %2 are
    // filled; %% becomes a single '%'; a placeholder past the last argument stays as written; a
    // lone trailing '%' stays.
    std::string out;
  } cases[] = {
      {"TX on", {"a", "b"}, "TX on"},
      {"0", {"", ""}, "0"},
      {"%1-%2", {"a", "b"}, "a-b"},
      {"100%%", {}, "100%"},
      {"%3", {"a"}, "%3"},
      {"%", {"a"}, "%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatStr::format(c.mask, c.args), c.out) << c.mask;
  EventsOn on;
  // The mask is in the 1251 encoding through w1251, as the element's text is. compose fills %1
  // with the incoming "TX".
  FormatStr f(w1251("Искать %1"), 2);
  Probe p;
  p.attach(f.onText);
  f.compose(Value::text("TX"));
  EXPECT_EQ(p.got.at(0), Value::text(w1251("Искать TX")));
}

TEST(Stream2Hex, DecodesCompletePairsUpToTheFirstBadDigit) {
  struct Case {
    std::string in;
    // Digits pair up without regard to case, so "4a6B" gives 0x4A 'J' and 0x6B 'k'. An odd last
    // digit is dropped, so "414" gives "A". Decoding stops at the first bad digit: "41G142" keeps
    // only 0x41, and "4x41" keeps nothing. 651 zeros give 325 zero bytes.
    std::string out;
  } cases[] = {
      {"", ""},
      {"0", ""},
      {"00", std::string(1, '\0')},
      {"4a6B", "Jk"},
      {"41G142", "A"},
      {"414", "A"},
      {"4x41", ""},
      {std::string(651, '0'), std::string(325, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(Stream2Hex::decode(c.in), c.out) << c.in;

  EventsOn on;
  Memory text(Value::text(std::string(651, '0')));
  Stream2Hex dec;
  link(dec.text, text, &Memory::value);
  Probe p;
  p.attach(dec.onResult);
  // The incoming integer only triggers the conversion. The text comes from the linked Memory, and
  // the 325 zero bytes survive in the output Value.
  dec.convert(Value::integer(1));
  ASSERT_EQ(p.got.size(), 1u);
  EXPECT_EQ(p.got[0].toText(), std::string(325, '\0'));
}

TEST(TextLength, CountsEveryByteOfTheTextZeroBytesIncluded) {
  EventsOn on;
  TextLength len;
  Probe p;
  p.attach(len.onLength);
  // Length is the byte count, embedded zero bytes included. Empty text and a null Value both give
  // 0. The integer -42 is measured as its text "-42", so it gives 3.
  len.measure(Value::text(std::string(100, '\0')));
  len.measure(Value::text(std::string("12\0" "45", 5)));
  len.measure(Value::text(""));
  len.measure(Value());
  len.measure(Value::integer(-42));
  EXPECT_EQ(p.got, (std::vector<Value>{Value::integer(100), Value::integer(5), Value::integer(0),
                                       Value::integer(0), Value::integer(3)}));
}

TEST(IndexToChannel, FiresOnlyTheNamedChannel) {
  EventsOn on;
  // With two channels, out(1) takes the value 0 and out(2) takes 1. A null counts as 0 and the
  // text "1" as 1. The values 2 and -1 name no channel and fire nothing.
  IndexToChannel gate(2);
  Probe c0, c1;
  c0.attach(gate.out(1));
  c1.attach(gate.out(2));
  for (Value v : {Value::integer(1), Value::integer(0), Value::integer(2), Value::integer(-1),
                  Value::text("1"), Value()})
    gate.route(v);
  EXPECT_EQ(c0.got.size(), 2u);  // 0 and null
  EXPECT_EQ(c1.got.size(), 2u);  // 1 and "1"
}

TEST(IfElse, ComparesByTheKindOfTheFirstOperand) {
  struct Case {
    int type;
    Value a, b;
    bool result;
  } cases[] = {
      {IfElse::Equal, Value::text("12345"), Value::text("12345"), true},
      {IfElse::Equal, Value::text("abc"), Value::text("ABC"), false},
      {IfElse::Equal, Value::text("12345\r"), Value::text("12345"), false},
      {IfElse::Equal, Value::text(std::string("12345\0", 6)), Value::text("12345"), false},
      {IfElse::Equal, Value::text(""), Value::text("12345"), false},
      {IfElse::NotEqual, Value::text("a"), Value::text("A"), true},
      {IfElse::Less, Value::text("abc"), Value::text("ABD"), true},
      {IfElse::LessOrEqual, Value::text("abc"), Value::text("ABC"), true},
      {IfElse::Greater, Value::integer(10), Value::text("9"), true},
      {IfElse::GreaterOrEqual, Value::integer(3), Value::integer(4), false},
      {IfElse::Equal, Value::integer(7), Value::text("7x"), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IfElse::test(c.type, c.a, c.b), c.result) << c.type << " " << c.a.toText();
}

TEST(IfElse, PassesTheIncomingValueOnUnchanged) {
  EventsOn on;
  Memory a(Value::text("12345")), b(Value::text("12345"));
  IfElse cmp(IfElse::Equal);
  link(cmp.op1, a, &Memory::value);
  link(cmp.op2, b, &Memory::value);
  Probe t, f;
  t.attach(cmp.onTrue);
  f.attach(cmp.onFalse);
  std::string raw("12345\0junk", 10);
  // onTrue carries the incoming value, bytes after the zero included, not the operands that were
  // compared.
  cmp.compare(Value::text(raw));
  ASSERT_EQ(t.got.size(), 1u);
  EXPECT_EQ(t.got[0].toText(), raw);
  EXPECT_TRUE(f.got.empty());
}

TEST(Sleep, HoldsForTheSetMicrosecondsThenPassesTheValueOn) {
  EventsOn on;
  fake::FakeClock clock;
  Sleep s(clock, 200000);
  Probe p;
  p.attach(s.onDone);
  int64_t before = clock.nowUs();
  s.wait(Value::text("x"));
  // The wait is never short; the 3 µs of slack allow for the clock reads.
  EXPECT_GE(clock.nowUs() - before, 200000);
  EXPECT_LE(clock.nowUs() - before, 200003);
  ASSERT_EQ(p.got.size(), 1u);
  EXPECT_EQ(p.got[0], Value::text("x"));
}

// However the clock's sleep turns out, the wait is never short, its end is
// late only by what the sleep overslept beyond the spin stretch, and it
// spins no more than that stretch unless the sleep fell short.
TEST(Sleep, SleepsTheBulkThenSpinsToTheEndWhateverTheSleepDoes) {
  // The wait sleeps waitUs minus kSpinUs, then spins on clock reads until the asked end. If the
  // sleep wakes late, the spin shrinks, down to none past the stretch. If it wakes early or fails,
  // the spin grows to cover the rest. A wait of only kSpinUs asks for no sleep at all.
  const int64_t spin = Sleep::kSpinUs;
  struct Case {
    const char* name;
    int64_t waitUs;
    int64_t lateUs;  // how late the clock's sleep wakes
    bool fails;      // the sleep returns at once
    int64_t sleptUs;          // what the wait sleeps for (0: no sleep asked)
    int64_t overshootUs;      // past the asked end, give or take the spin's reads
    int64_t spunUs;           // spinning, the same
  } cases[] = {
      {"on time", 200000, 0, false, 200000 - spin, 0, spin},
      {"late within the stretch", 200000, spin - 1, false, 200000 - spin, 0, 1},
      {"late beyond it", 200000, spin + 3000, false, 200000 - spin, 3000, 0},
      {"wakes early", 200000, -50000, false, 200000 - spin, 0, spin + 50000},
      {"cannot sleep", 200000, 0, true, 200000 - spin, 0, 200000},
      {"too short to sleep", spin, 0, false, 0, 0, spin},
      {"long", 10LL * 1000000, 0, false, 10LL * 1000000 - spin, 0, spin},
  };
  for (const Case& c : cases) {
    EventsOn on;
    fake::FakeClock clock;
    clock.sleepLateUs = c.lateUs;
    clock.sleepFails = c.fails;
    Sleep s(clock, c.waitUs);
    int64_t doneAt = -1;
    s.onDone.connect([&](const Value&) { doneAt = clock.nowUs(); });
    s.wait(Value());
    int64_t overshoot = doneAt - c.waitUs;
    EXPECT_GE(overshoot, 0) << c.name << ": never short";
    EXPECT_NEAR(overshoot, c.overshootUs, 3) << c.name;
    if (c.sleptUs == 0) {
      EXPECT_TRUE(clock.sleeps.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(clock.sleeps.size(), 1u) << c.name;
    EXPECT_EQ(clock.sleeps[0].askedUs, c.sleptUs) << c.name;
    EXPECT_LE(clock.sleeps[0].atUs, 1) << c.name << ": the sleep comes first";
    int64_t asleep = clock.sleeps[0].wokeUs - clock.sleeps[0].atUs;
    // The sleep starts at about 0, so the finish time minus the time spent asleep is the time
    // spent spinning.
    EXPECT_NEAR(doneAt - asleep, c.spunUs, 3) << c.name;
  }
}

TEST(Sleep, ATrueSkipLeavesTheWaitOutAFalseOneKeepsIt) {
  for (int skip : {0, 1}) {
    EventsOn on;
    fake::FakeClock clock;
    Sleep s(clock, 200000);
    // The skip pin is pulled at each wait: 1 ends the wait at once and 0 keeps it. Either way
    // onDone passes the value on.
    s.skip.connect([skip] { return Value::integer(skip); });
    Probe p;
    p.attach(s.onDone);
    s.wait(Value::text("x"));
    EXPECT_EQ(clock.nowUs() >= 200000, skip == 0) << skip;
    EXPECT_EQ(p.got, std::vector<Value>{Value::text("x")}) << skip;
  }
}

TEST(Sleep, NothingAtAllForNoTime) {
  // Zero and negative waits take no time and ask for no sleep, but still fire onDone once.
  for (int64_t us : {0, -5}) {
    EventsOn on;
    fake::FakeClock clock;
    Sleep s(clock, us);
    Probe p;
    p.attach(s.onDone);
    s.wait(Value::integer(1));
    EXPECT_EQ(clock.nowUs(), 0);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(p.got.size(), 1u);
  }
}

// A start the system refuses says so and leaves the timer stopped; the
// next start tries again.
TEST(Timer, AStartTheSystemRefusesIsToldAndTriedAgain) {
  EventsOn on;
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  // While timersFail is set, the toolkit refuses the timer. start then tells onStart 0 and stays
  // stopped, and the next start asks the system again.
  Timer t(ui, 80);
  std::vector<bool> started;
  t.onStart.connect([&](const Value& v) { started.push_back(v.toInt() == 1); });
  ui.timersFail = true;
  t.start();
  EXPECT_FALSE(t.running());
  ui.timersFail = false;
  t.start();
  EXPECT_TRUE(t.running());
  t.stop();
  EXPECT_EQ(started, (std::vector<bool>{false, true}));
}

TEST(Timer, FirstTickOneIntervalLaterNoRestartNoQueuedTicks) {
  EventsOn on;
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  Timer t(ui, 80);
  std::vector<double> ticks;
  t.onTick.connect([&](const Value& v) {
    EXPECT_TRUE(v.isNull());
    ticks.push_back(clock.nowMs());
    // With an 80 ms interval the first tick comes at 80. The second start at 70 does not restart
    // the timer, or the first tick would move to 150. Each tick holds the clock 200 ms, and the
    // next tick follows 200 ms later instead of catching up on the missed intervals.
    Sleep::hold(clock, 200000);  // each tick holds the thread 200 ms
  });
  t.start();
  ui.runFor(70);
  t.start();  // no restart
  ui.runFor(1000);
  ASSERT_GE(ticks.size(), 4u);
  EXPECT_NEAR(ticks[0], 80, 1);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 200, 1);
  t.stop();
  size_t n = ticks.size();
  // After stop, another second of running brings no tick.
  ui.runFor(1000);
  EXPECT_EQ(ticks.size(), n);
  EXPECT_FALSE(t.running());
}

TEST(Timer, TellsWhetherTheSystemStartedItAndARefusedOneTriesAgain) {
  EventsOn on;
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  Timer t(ui, 80);
  std::vector<Value> told;
  t.onStart.connect([&](const Value& v) { told.push_back(v); });
  ui.timersFail = true;
  t.start();
  EXPECT_FALSE(t.running());
  ui.timersFail = false;
  t.start();
  // onStart fires only for a real start attempt; a start while already running reports nothing.
  t.start();  // running already: nothing to tell
  EXPECT_EQ(told, (std::vector<Value>{Value::integer(0), Value::integer(1)}));
  EXPECT_TRUE(t.running());
}

TEST(Label, KeepsTextUpToTheFirstZeroByte) {
  EventsOn on;
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  auto parent = ui.createAppWindow("", "");
  Label l(ui, *parent, {{410, 580, 50, 15}, "12345", {}});
  EXPECT_EQ(l.text(), Value::text("12345"));
  // The text is cut at the first zero byte, so a leading zero leaves it empty. An integer is shown
  // as its decimal text, in the native window as well.
  l.setText(Value::text(std::string("12345\0junk", 10)));
  EXPECT_EQ(l.text(), Value::text("12345"));
  l.setText(Value::text(std::string("\0" "12345", 6)));
  EXPECT_EQ(l.text(), Value::text(""));
  l.setText(Value::integer(42));
  EXPECT_EQ(l.text(), Value::text("42"));
  EXPECT_EQ(ui.windows().back()->text, "42");
}

TEST(Button, ClickCarriesTheButtonsOwnValueAndCaptionFollowsSetCaption) {
  EventsOn on;
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  auto parent = ui.createAppWindow("", "");
  Button plain(ui, *parent, {{1, 2, 3, 4}, "a", {}, {}});
  Button stop(ui, *parent, {{1, 2, 3, 4}, "b", Value::text("0"), {}});
  Probe p;
  p.attach(plain.onClick);
  p.attach(stop.onClick);
  // windows()[0] is the parent and the buttons follow in creation order. A button built with no
  // value clicks with null; the other clicks with its own "0".
  ui.click(ui.windows()[1]);
  ui.click(ui.windows()[2]);
  ASSERT_EQ(p.got.size(), 2u);
  EXPECT_TRUE(p.got[0].isNull());
  EXPECT_EQ(p.got[1], Value::text("0"));
  stop.setCaption(Value::integer(5));
  EXPECT_EQ(ui.windows()[2]->text, "5");
}

TEST(LED, ToggleAndSwitchOffOnlyMarkForRepaint) {
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  auto parent = ui.createAppWindow("", "");
  LedSettings s;
  s.bounds = {113, 12, 40, 15};
  LED led(ui, *parent, s);
  fake::WindowRecord* w = ui.windows().back();
  EXPECT_FALSE(led.lit());
  // Only a real change of state invalidates. Switching off an LED already dark costs nothing,
  // while toggle and the switch-off of a lit LED add one each.
  led.switchOff();
  EXPECT_EQ(w->invalidations, 0);
  led.toggle();
  EXPECT_TRUE(led.lit());
  EXPECT_EQ(w->invalidations, 1);
  led.switchOff();
  EXPECT_FALSE(led.lit());
  EXPECT_EQ(w->invalidations, 2);
}

TEST(LED, AScreenReaderIsToldWhetherItIsLitAtEachChange) {
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  auto parent = ui.createAppWindow("", "");
  LedSettings s;
  s.lighted = true;
  LED led(ui, *parent, s);
  fake::WindowRecord* w = ui.windows().back();
  EXPECT_EQ(w->paintBox.shows, PaintBoxOptions::Shows::Level);
  EXPECT_EQ(w->paintBox.maximum, 1);
  // The paint box reports a level from 0 to 1 with words in the 1251 encoding, converted here to
  // UTF-8. The level is already set at construction when lighted is true.
  auto told = [w] { return std::to_string(w->level) + " " + utf8From1251(w->levelWords); };
  EXPECT_EQ(told(), "1 горит") << "lit from the start";
  led.toggle();
  EXPECT_EQ(told(), "0 не горит");
  led.toggle();
  EXPECT_EQ(told(), "1 горит");
  led.switchOff();
  EXPECT_EQ(told(), "0 не горит");
}

TEST(LED, PaintsSunkenEdgeAndTheLitOrDarkFace) {
  LedSettings s;
  auto has = [](const fake::RecordingCanvas& c, const std::string& op, Rect r, uint32_t rgb) {
    for (const fake::DrawOp& d : c.ops)
      if (d.op == op && d.rect == r && d.color.toHex() == rgb) return true;
    return false;
  };
  fake::RecordingCanvas dark, lit;
  LED::paint(dark, 40, 15, false, s);
  LED::paint(lit, 40, 15, true, s);
  // Lines record two end points, while fills and pixels record an origin and a size. On 40x15, the
  // edge is grey along the top and left and white along the right and bottom. The face fill is
  // 40-2 by 15-2 inside it.
  for (auto* c : {&dark, &lit}) {
    EXPECT_TRUE(has(*c, "line", {0, 0, 39, 0}, 0x808080));
    EXPECT_TRUE(has(*c, "line", {0, 0, 0, 14}, 0x808080));
    EXPECT_TRUE(has(*c, "line", {39, 0, 39, 15}, 0xFFFFFF));
    EXPECT_TRUE(has(*c, "line", {0, 14, 40, 14}, 0xFFFFFF));
  }
  EXPECT_TRUE(has(dark, "fill", {1, 1, 38, 13}, 0x008000));
  EXPECT_TRUE(has(dark, "pixel", {2, 2, 1, 1}, 0x00FF00));
  EXPECT_TRUE(has(lit, "fill", {1, 1, 38, 13}, 0x00FF00));
  EXPECT_TRUE(has(lit, "line", {38, 1, 38, 14}, 0x008000));  // dark line right
  EXPECT_TRUE(has(lit, "line", {1, 13, 39, 13}, 0x008000));  // and bottom
  EXPECT_TRUE(has(lit, "line", {2, 2, 2, 12}, 0xFFFFFF));    // glint down the left
  EXPECT_TRUE(has(lit, "line", {2, 2, 14, 2}, 0xFFFFFF));    // and a third of the top
}

TEST(CheckBox, CheckedYieldsOneOrZero) {
  fake::FakeClock clock;
  fake::FakeToolkit ui(clock);
  auto parent = ui.createAppWindow("", "");
  CheckBox box(ui, *parent, {{180, 7, 90, 20}, "x", true});
  // Built checked it yields the integer 1; a click unchecks it and yields 0.
  EXPECT_EQ(box.checked(), Value::integer(1));
  ui.click(ui.windows().back());
  EXPECT_EQ(box.checked(), Value::integer(0));
}

TEST(PlaySound, FileFirstThenResourceElseStop) {
  fake::FakeClock clock;
  fake::FakeSound sound(clock);
  fake::FakeResources res;
  res.add("WAVE0", kResourceTypeData, "RIFF0");
  PlaySound tx(sound, res, "WAVE0", PlaySound::Async);
  PlaySound rx(sound, res, "WAVE1", PlaySound::Sync);
  // "WAVE0" exists only as a resource, so its bytes play asynchronously. "WAVE1" is at first
  // neither file nor resource, so play stops the sound. Once the file exists, it plays
  // synchronously, and the fake clock advances by the file's 221.3 ms.
  tx.play();
  rx.play();  // neither a file nor a resource: stops what plays
  sound.files["WAVE1"] = 221.3;
  rx.play();
  ASSERT_EQ(sound.log.size(), 3u);
  EXPECT_EQ(sound.log[0].what, "image");
  EXPECT_EQ(sound.log[0].data, "RIFF0");
  EXPECT_TRUE(sound.log[0].async);
  EXPECT_EQ(sound.log[1].what, "stop");
  EXPECT_EQ(sound.log[2].what, "file");
  EXPECT_EQ(sound.log[2].data, "WAVE1");
  EXPECT_FALSE(sound.log[2].async);
  EXPECT_NEAR(clock.nowMs(), 221.3, 0.01);  // mode 0 holds the thread
}

namespace {
struct TinyChild : ChildSchema {
  // work's zero-based index 0 and 1 reach in(1) and in(2). The child's output index 1 comes back
  // on host.out(2).
  EditMulti ports{2, 3};
  EditMulti& boundary() override { return ports; }
};
}  // namespace

TEST(MultiElement, WorkReachesTheChildsInputsAndItsOutputsComeBack) {
  EventsOn on;
  TinyChild* child = nullptr;
  // The factory only runs in createChild, which hands the raw pointer back to the test. Before
  // that, work finds no child and does nothing.
  MultiElement host(3, [&] {
    auto c = std::make_unique<TinyChild>();
    child = c.get();
    return c;
  });
  host.work(Value::integer(1), 0);  // no child yet: nothing
  host.createChild();
  Probe in1, in2, out2;
  in1.attach(child->ports.in(1));
  in2.attach(child->ports.in(2));
  out2.attach(host.out(2));
  host.work(Value::text("a"), 0);
  host.work(Value::text("b"), 1);
  host.work(Value::text("c"), 2);  // no such input
  child->ports.out(Value::text("z"), 1);
  EXPECT_EQ(in1.got, std::vector<Value>{Value::text("a")});
  EXPECT_EQ(in2.got, std::vector<Value>{Value::text("b")});
  EXPECT_EQ(out2.got, std::vector<Value>{Value::text("z")});
}
