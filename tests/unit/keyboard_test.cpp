// The keyboard in both windows, through the whole main schema on the fakes:
// where the focus starts, where Tab takes it, and what Enter and Esc press.
// A technician's first key press must never quit the program or start
// something unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text1251.h"
#include "help/help_window_schema.h"
#include "tests/fakes/schema_rig.h"

using fake::SchemaRig;
using fake::WindowRecord;

namespace {

WindowRecord* mainForm(SchemaRig& rig) { return rig.ui.recordOf(rig.schema->MainWindow.native()); }
WindowRecord* helpForm(SchemaRig& rig) {
  auto* help = dynamic_cast<help::HelpWindowSchema*>(rig.schema->HelpWindowHost.child());
  return rig.ui.recordOf(help->HelpForm.native());
}

// What a record is, as the tables below name it.
std::string nameOf(SchemaRig& rig, WindowRecord* w) {
  if (!w) return "(none)";
  if (w == rig.ui.recordOf(rig.schema->PortComboBox.native())) return "Порт";
  if (w->kind == "checkbox") return "Звук";
  return el::utf8From1251(w->text);
}

}  // namespace

// Tab follows the screen: the port box at the top left, then the right-hand
// column from top to bottom, and round again; Shift+Tab the other way. The
// focus starts on the port box, or on «Искать TX» when there is no port.
TEST(Keyboard, FocusStartsOnThePortBoxAndTabFollowsTheScreen) {
  const std::vector<std::string> order = {"Порт",      "Звук", "Помощь", "Искать TX",
                                          "Искать RX", "Стоп", "Закрыть"};
  struct Case {
    const char* what;
    std::vector<const char*> ports;
    std::string first;
  } cases[] = {
      {"a port to pick", {"COM3", "COM4"}, "Порт"},
      {"no port at all", {}, "Искать TX"},
  };
  for (const Case& c : cases) {
    SchemaRig rig;
    for (const char* p : c.ports) rig.ports({p});
    rig.start();
    WindowRecord* form = mainForm(rig);
    EXPECT_EQ(nameOf(rig, form->focused), c.first) << c.what;
    std::vector<std::string> forward, backward;
    for (size_t i = 0; i < order.size(); ++i) {
      forward.push_back(nameOf(rig, form->focused));
      rig.ui.key(form, "Tab");
    }
    EXPECT_EQ(nameOf(rig, form->focused), c.first) << c.what << ": round again";
    for (size_t i = 0; i < order.size(); ++i) {
      rig.ui.key(form, "Shift+Tab");
      backward.insert(backward.begin(), nameOf(rig, form->focused));
    }
    // Read from where the focus started, the order is the screen's.
    auto from = [&](std::vector<std::string> v) {
      while (v.front() != "Порт") std::rotate(v.begin(), v.begin() + 1, v.end());
      return v;
    };
    EXPECT_EQ(from(forward), order) << c.what;
    EXPECT_EQ(from(backward), order) << c.what;
  }
}

// Enter right after start-up lands on the port box or «Искать TX», never on
// «Закрыть»: the window stays. On a focused button, Enter presses it.
TEST(Keyboard, EnterRightAfterStartDoesNotCloseAndPressesAFocusedButton) {
  for (bool ports : {true, false}) {
    SchemaRig rig;
    if (ports) rig.ports({"COM3"});
    auto& s = rig.start();
    WindowRecord* form = mainForm(rig);
    rig.ui.key(form, "Return");
    EXPECT_FALSE(rig.ui.quitPosted) << ports;
    EXPECT_TRUE(form->visible) << ports;
    // With no port, Enter starts the TX search, whose button says why
    // nothing goes out (line_search_test.cpp).
    EXPECT_EQ(s.TxTimer.running(), !ports) << ports;

    while (nameOf(rig, form->focused) != "Помощь") rig.ui.key(form, "Tab");
    rig.ui.key(form, "Return");
    EXPECT_TRUE(helpForm(rig)->visible) << ports;
    while (nameOf(rig, form->focused) != "Закрыть") rig.ui.key(form, "Tab");
    rig.ui.key(form, "Return");
    EXPECT_TRUE(rig.ui.quitPosted) << ports;
  }
}

// Esc is «Стоп» itself: the same steps in the same order as the click, in
// idle, during either search, and pressed again and again.
TEST(Keyboard, EscInTheMainWindowRunsExactlyTheStepsOfStop) {
  for (const char* search : {"", "Искать TX", "Искать RX"}) {
    std::vector<std::string> traces[2];
    for (int byKey = 0; byKey < 2; ++byKey) {
      SchemaRig rig;
      rig.ports({"COM3"});
      auto& s = rig.start();
      rig.line.loopback = true;
      if (*search) rig.click(search);
      rig.ui.runFor(1500);
      rig.startTrace();
      if (byKey)
        rig.ui.key(mainForm(rig), "Escape");
      else
        rig.click("Стоп");
      traces[byKey] = rig.trace;
      EXPECT_FALSE(s.TxTimer.running() || s.RxTimer.running() || s.GaugeTimer.running()) << search;
      EXPECT_FALSE(rig.line.isOpen()) << search;
      // Rapid presses: each is a Стоп, and Стоп leaves idle idle.
      for (int i = 0; i < 5; ++i) rig.ui.key(mainForm(rig), "Escape");
      rig.ui.runFor(2000);
      EXPECT_TRUE(rig.button("Искать TX") && rig.button("Искать RX")) << search;
      EXPECT_FALSE(s.TxIndicator.lit()) << search;
      EXPECT_FALSE(rig.ui.quitPosted) << search;
    }
    EXPECT_FALSE(traces[0].empty()) << search;
    EXPECT_EQ(traces[1], traces[0]) << search;
  }
}

// In the help window Esc is «Выход»: it hides the help window, gives the
// main window back, and stops nothing there.
TEST(Keyboard, EscInTheHelpWindowIsExitAndLeavesTheSearchRunning) {
  SchemaRig rig;
  rig.ports({"COM3"});
  auto& s = rig.start();
  rig.click("Искать TX");
  rig.click("Помощь");
  WindowRecord* help = helpForm(rig);
  ASSERT_TRUE(help->visible && help->active);
  EXPECT_EQ(nameOf(rig, help->focused), "Выход");
  rig.ui.key(help, "Escape");
  EXPECT_FALSE(help->visible);
  EXPECT_TRUE(mainForm(rig)->active);
  EXPECT_TRUE(s.TxTimer.running());
  EXPECT_FALSE(rig.ui.quitPosted);
}
