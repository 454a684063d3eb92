// A search that cannot send says so: while its port is not open (the open
// failed, there is no port, the device is away) or its write fails, it
// ticks on so that a pick or the device's return takes over at the next
// tick, but the lamp stays dark, no sound plays, and the button's caption
// says why nothing goes out. With the port open the tick is the described
// one again. Through the whole main schema on the fakes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/text1251.h"
#include "tests/fakes/schema_rig.h"

using fake::SchemaRig;
using Call = fake::FakeSerial::Call;
using E = el::SerialError;

namespace {

// What the user sees of a search over a stretch of time, looked at every
// 5 ms: whether the lamp was ever lit, the captions the button showed.
struct Seen {
  bool lampLit = false;
  std::vector<std::string> captions;  // UTF-8, each change once
};

Seen watch(SchemaRig& rig, const char* search, double ms) {
  Seen seen;
  const std::string idle = search;
  for (double t = 0; t < ms; t += 5) {
    rig.ui.runFor(5);
    seen.lampLit = seen.lampLit || rig.schema->TxIndicator.lit();
    el::Button& b = idle == "Искать TX" ? rig.schema->SearchTxButton : rig.schema->SearchRxButton;
    std::string caption = el::utf8From1251(rig.ui.recordOf(b.native())->text);
    if (seen.captions.empty() || seen.captions.back() != caption) seen.captions.push_back(caption);
  }
  return seen;
}

bool labelRed(SchemaRig& rig) {
  return rig.ui.recordOf(rig.schema->PortLabel.native())->textColor == serial::kFailedColor;
}

}  // namespace

// Every reason a port sends nothing, for both searches: the search ticks
// on, writes nothing, keeps the lamp dark, plays nothing, and its button
// says why; the red "Порт" label and its tooltip say it in full.
TEST(HonestSearch, APortThatSendsNothingKeepsTheLampDarkAndTheButtonSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(SchemaRig&)> setUp;  // before start-up
    std::function<void(SchemaRig&)> fault;  // once the search has run a while with the port good
    const char* caption;
  } cases[] = {
      {"no port at all", [](SchemaRig&) {}, nullptr, "Нет порта"},
      {"a listed port that is not there", [](SchemaRig& r) { r.portList.add("COM7"); }, nullptr, "Нет порта"},
      {"no permission", [](SchemaRig& r) { r.ports({"COM3"}); r.line.refused.insert("COM3"); }, nullptr,
       "Нет доступа"},
      {"held by another program", [](SchemaRig& r) { r.ports({"COM3"}); r.line.busy.insert("COM3"); }, nullptr,
       "Порт занят"},
      {"an open the system refuses otherwise",
       [](SchemaRig& r) { r.ports({"COM3"}); r.line.fail(Call::Open, E::Other, 31); }, nullptr, "Ошибка порта"},
      {"the device pulled", [](SchemaRig& r) { r.ports({"COM3"}); },
       [](SchemaRig& r) { r.line.unplug("COM3"); }, "Кабель отключён"},
      {"writes that fail on an open port", [](SchemaRig& r) { r.ports({"COM3"}); },
       [](SchemaRig& r) { r.line.fail(Call::Write, E::Other, 22); }, "Ошибка порта"},
      {"a line that takes nothing: every write given up", [](SchemaRig& r) { r.ports({"COM3"}); },
       [](SchemaRig& r) { r.line.fail(Call::Write, E::TimedOut, 1460); }, "Линия стоит"},
  };
  for (const char* search : {"Искать TX", "Искать RX"}) {
    const char* on = std::string(search) == "Искать TX" ? "TX включён" : "RX включён";
    for (const Case& c : cases) {
      SchemaRig rig;
      c.setUp(rig);
      auto& s = rig.start();
      rig.click(search);
      if (c.fault) {
        watch(rig, search, 1700);
        ASSERT_FALSE(rig.line.bytesWritten.empty()) << c.what;
        c.fault(rig);
        rig.ui.runFor(900);  // the tick that finds it
      }
      size_t written = rig.line.bytesWritten.size();
      rig.sound.log.clear();
      Seen seen = watch(rig, search, 4000);
      std::string where = std::string(search) + ": " + c.what;
      EXPECT_TRUE(s.TxTimer.running() || s.RxTimer.running()) << where;
      EXPECT_EQ(rig.line.bytesWritten.size(), written) << where;
      EXPECT_FALSE(seen.lampLit) << where;
      EXPECT_TRUE(rig.sound.log.empty()) << where;
      // From the click the button keeps its idle caption to the first tick.
      std::vector<std::string> captions{c.caption};
      if (!c.fault) captions.insert(captions.begin(), search);
      EXPECT_EQ(seen.captions, captions) << where;
      EXPECT_TRUE(labelRed(rig)) << where;
      EXPECT_NE(rig.button(c.caption), nullptr) << where;
      // Стоп brings the idle caption back, whatever the search showed.
      rig.click("Стоп");
      EXPECT_TRUE(rig.button("Искать TX") && rig.button("Искать RX")) << where;
      EXPECT_EQ(rig.button(on), nullptr) << where;
    }
  }
}

// With nothing to pick, nothing is opened at all: no port the user did not
// see is tried, and no text names one.
TEST(HonestSearch, WithAnEmptyListNoPortIsTriedAndNoneIsNamed) {
  SchemaRig rig;
  rig.line.addPort("COM1");  // there, but not listed
  rig.start();
  rig.click("Искать TX");
  rig.ui.runFor(2000);
  rig.click("Искать RX");
  rig.ui.runFor(2000);
  for (const std::string& call : rig.line.log) EXPECT_EQ(call.rfind("open", 0), std::string::npos) << call;
  std::string tip = el::utf8From1251(rig.ui.recordOf(rig.schema->PortLabel.native())->tooltip);
  EXPECT_EQ(tip, "Нет порта: подключите кабель, и он появится в списке.");
  EXPECT_NE(rig.button("Нет порта"), nullptr);
}

// The order of a tick that sends nothing, as the platform sees it: the
// write's try comes first, then the lamp goes dark and the caption says
// why, and the read back comes last, as in the described tick. Here the
// device is away: each write and read first tries to open the port again.
TEST(HonestSearch, ATickThatSendsNothingTriesTheWriteThenDarkensShowsWhyAndReadsLast) {
  struct Case {
    const char* search;
    std::vector<std::string> steps;
  } cases[] = {
      {"Искать TX",
       {"serial open COM3", "lamp off", "text Кабель отключён", "serial open COM3", "text "}},
      {"Искать RX",
       {"serial open COM3", "text ", "serial open COM3", "lamp off", "text Кабель отключён"}},
  };
  for (const Case& c : cases) {
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.click(c.search);
    // On to a moment the lamp is lit, then pull the device; the next
    // tick finds it away (the one after that is traced).
    for (int i = 0; i < 1000 && !s.TxIndicator.lit(); ++i) rig.ui.runFor(5);
    ASSERT_TRUE(s.TxIndicator.lit()) << c.search;
    rig.line.unplug("COM3");
    size_t ticks = rig.ui.deliveredUs.size();
    while (rig.ui.deliveredUs.size() == ticks) rig.ui.runFor(1);
    ASSERT_FALSE(s.TxIndicator.lit()) << c.search;
    s.TxIndicator.toggle();  // lit again, so that the traced tick must darken it
    ticks = rig.ui.deliveredUs.size();
    rig.startTrace();
    while (rig.ui.deliveredUs.size() == ticks) rig.ui.runFor(1);
    EXPECT_EQ(rig.trace, c.steps) << c.search;
  }
}

// The first tick after a pick of a good port, or after the device came
// back, is the described tick, step for step, with the lamp and caption of
// a search that works.
TEST(HonestSearch, ThePickOrTheReturnMakesTheNextTickTheDescribedOne) {
  const std::vector<std::string> described = {"serial write 325", "lamp on", "sound wave0 async",
                                              "text TX включён", "serial read 100", "text "};
  for (bool byPick : {true, false}) {
    SchemaRig rig;
    rig.ports({"COM3", "COM4"});
    rig.line.refused.insert("COM3");
    auto& s = rig.start();
    if (!byPick) {
      rig.line.refused.clear();
      rig.ui.pick(rig.ui.find("combobox", "COM3"), 0);  // open; then the device goes
      rig.line.unplug("COM3");
    }
    rig.click("Искать TX");
    Seen held = watch(rig, "Искать TX", 1700);
    ASSERT_EQ(held.captions.back(), byPick ? "Нет доступа" : "Кабель отключён");
    ASSERT_FALSE(s.TxIndicator.lit());
    if (byPick) {
      rig.ui.pick(rig.ui.find("combobox", "COM3"), 1);
      EXPECT_EQ(rig.line.openName, "COM4");
    } else {
      rig.line.addPort("COM3");
    }
    size_t ticks = rig.ui.deliveredUs.size();
    rig.startTrace();
    while (rig.ui.deliveredUs.size() == ticks) rig.ui.runFor(1);
    std::vector<std::string> expected = described;
    if (!byPick) expected.insert(expected.begin(), "serial open COM3");  // the write's try finds it back
    EXPECT_EQ(rig.trace, expected) << byPick;
    EXPECT_FALSE(labelRed(rig)) << byPick;
  }
}

// A port that fails, recovers and fails again within one search: at every
// tick what shows is what went on the wire.
TEST(HonestSearch, FailingRecoveringAndFailingAgainEachTickShowsWhatWentOut) {
  for (const char* search : {"Искать TX", "Искать RX"}) {
    const std::string on = std::string(search) == "Искать TX" ? "TX включён" : "RX включён";
    SchemaRig rig;
    rig.ports({"COM3"});
    auto& s = rig.start();
    rig.click(search);
    // Ticks 1-3 fail, 4-6 go out, 7-9 find the device away, 10-12 go out.
    std::vector<std::string> shown;
    std::vector<bool> wentOut;
    for (int tick = 1; tick <= 12; ++tick) {
      if (tick == 1) rig.line.fail(Call::Write, E::Other, 22);
      if (tick == 4) rig.line.failures.clear();
      if (tick == 7) rig.line.unplug("COM3");
      if (tick == 10) rig.line.addPort("COM3");
      size_t writes = rig.line.bytesWritten.size(), ticks = rig.ui.deliveredUs.size();
      while (rig.ui.deliveredUs.size() == ticks) rig.ui.runFor(1);
      el::Button& b = on == "TX включён" ? s.SearchTxButton : s.SearchRxButton;
      shown.push_back(el::utf8From1251(rig.ui.recordOf(b.native())->text));
      wentOut.push_back(rig.line.bytesWritten.size() > writes);
      if (!wentOut.back()) EXPECT_FALSE(s.TxIndicator.lit()) << search << " tick " << tick;
    }
    const std::vector<bool> expectedOut = {false, false, false, true,  true,  true,
                                           false, false, false, true,  true,  true};
    EXPECT_EQ(wentOut, expectedOut) << search;
    for (size_t i = 0; i < shown.size(); ++i) {
      std::string expected = expectedOut[i] ? on : i < 3 ? "Ошибка порта" : "Кабель отключён";
      EXPECT_EQ(shown[i], expected) << search << " tick " << i + 1;
    }
  }
}
