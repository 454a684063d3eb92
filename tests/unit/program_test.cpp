// The program's life: the command-line switch, the main window as built, the
// start-up order and the two ways it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_schema.h"
#include "app/program.h"
#include "elements/runtime.h"
#include "platform/text1251.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"
#include "tests/fakes/fake_serial.h"

using namespace fake;

namespace {

// Every fake runs on the one FakeClock, and platform is declared last so that all the fakes it is
// built from already exist when it is constructed.
struct Rig {
  FakeClock clock;
  FakeToolkit ui{clock};
  FakeResources resources;
  FakePortList portList;
  FakeSound sound{clock};
  FakeSerial serial;
  FakePortDescriptions descriptions;
  FakeDeviceWatch devices;
  el::Platform platform{ui, clock, resources, portList, sound, serial, descriptions, devices};

  // Returns the window of this kind, or nullptr when there is none; a second match fails the test
  // but the scan goes on, so the last match is returned.
  WindowRecord* only(const std::string& kind) {
    WindowRecord* found = nullptr;
    for (WindowRecord* w : ui.windows()) {
      if (w->kind != kind) continue;
      EXPECT_EQ(found, nullptr) << "more than one " << kind;
      found = w;
    }
    return found;
  }
  // The form the application window owns; the help window is owned by it.
  WindowRecord* mainWindow() {
    // The main form is found through its owner: the form window whose parent is the single "app"
    // window.
    WindowRecord* app = only("app");
    for (WindowRecord* w : ui.windows())
      if (w->kind == "form" && w->parent == app) return w;
    return nullptr;
  }

  struct Info {
    std::string text, caption;
  };
  std::vector<Info> infoBoxes;
  // runProgram gets a callback in place of a real message box; each call is recorded with its text
  // and caption, in order, and the program's exit code is returned.
  int run(const std::string& commandLine) {
    return app::runProgram(platform, commandLine,
                           [this](const std::string& t, const std::string& c) {
                             infoBoxes.push_back({t, c});
                           });
  }
};

}  // namespace

// The match is exact, byte for byte: only the rows whose extracted first argument is precisely
// "/ih" give true, so case, a leading dash, extra letters and look-alike UTF-8 slashes all give
// false.
TEST(CommandLine, OnlyTheExactFirstArgumentSlashIhAsksForTheInfoBox) {
  struct Case {
    const char* line;
    const char* first;
    bool info;
  } cases[] = {
      {"txrx.exe /ih", "/ih", true},
      {"txrx.exe   /ih  ", "/ih", true},
      {"txrx.exe /ih more args", "/ih", true},
      {"\"C:\\Program Files\\TxRx\\txrx.exe\" /ih", "/ih", true},
      {"txrx.exe \"/ih\"", "/ih", true},  // one enclosing pair of quotes goes
      {"txrx.exe /IH", "/IH", false},
      {"txrx.exe -ih", "-ih", false},
      {"txrx.exe /ihx", "/ihx", false},
      {"txrx.exe /i", "/i", false},
      {"txrx.exe x /ih", "x", false},
      {"txrx.exe \"/ih x\"", "/ih x", false},
      {"txrx.exe \"", "\"", false},  // a lone quote is not a pair
      {"txrx.exe \"\"", "", false},
      {"\"C:\\My /ih\\txrx.exe\"", "", false},  // blanks inside the quoted program path
      {"\"C:\\Program Files\\TxRx\\txrx.exe\"", "", false},
      {"txrx.exe", "", false},
      {"", "", false},
      // Look-alike slashes (the command line comes as UTF-8) are not "/".
      {"txrx.exe \xEF\xBC\x8Fih", "\xEF\xBC\x8Fih", false},  // U+FF0F fullwidth solidus
      {"txrx.exe \xE2\x88\x95ih", "\xE2\x88\x95ih", false},  // U+2215 division slash
      {"txrx.exe \xE2\x81\x84ih", "\xE2\x81\x84ih", false},  // U+2044 fraction slash
      {"txrx.exe /\xEF\xBD\x89h", "/\xEF\xBD\x89h", false},  // U+FF49 fullwidth i
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::firstArgument(c.line), c.first) << c.line;
    EXPECT_EQ(app::wantsInfoBox(c.line), c.info) << c.line;
  }
}

// On the info path the box text and caption are checked, and the fake toolkit must have made no
// window record at all.
TEST(Program, InfoSwitchShowsOnlyTheBoxAndExitsZero) {
  Rig rig;
  EXPECT_EQ(rig.run("txrx.exe /ih"), 0);
  ASSERT_EQ(rig.infoBoxes.size(), 1u);
  EXPECT_EQ(rig.infoBoxes[0].text, el::w1251("Сделано в Vextor."));
  EXPECT_EQ(rig.infoBoxes[0].caption, "Vextor Info");
  EXPECT_TRUE(rig.ui.records.empty()) << "no window may be created on this path";
}

// Only the schema is built here, with no startup, so the form is checked as constructed: still
// hidden, and owned by the app window, which carries the same caption and icon.
TEST(MainWindow, HasItsCaptionSizeIconAndTabNavigationAndOneTaskbarOwner) {
  Rig rig;
  app::MainWindowSchema schema(rig.platform);
  WindowRecord* form = rig.mainWindow();
  WindowRecord* app = rig.only("app");
  ASSERT_TRUE(form && app);
  std::string caption = el::w1251("Прозвонка прошивочного кабеля");
  EXPECT_EQ(form->text, caption);
  EXPECT_EQ(form->bounds.width, 281);
  EXPECT_EQ(form->bounds.height, 188);
  EXPECT_EQ(form->iconName, "ICON0");
  EXPECT_EQ(form->color, el::Color::of(el::Role::Face));
  EXPECT_EQ(form->font.name, "MS Sans Serif");
  EXPECT_EQ(form->font.points, 8);
  EXPECT_EQ(form->tabOrder.size(), 7u);  // the keyboard: tests/unit/keyboard_test.cpp
  EXPECT_FALSE(form->visible) << "hidden until start-up";
  // The taskbar entry belongs to the application window, which owns the form.
  EXPECT_EQ(form->parent, app);
  EXPECT_EQ(app->text, caption);
  EXPECT_EQ(app->iconName, "ICON0");
}

TEST(MainWindow, CloseAndHelpButtonsSitWhereTheyBelong) {
  Rig rig;
  app::MainWindowSchema schema(rig.platform);
  struct Case {
    const char* caption;
    el::Rect bounds;
  } cases[] = {
      {"Закрыть", {165, 133, 105, 20}},
      {"Помощь", {165, 39, 105, 20}},
  };
  // Each button must be a visible child of the main form, with the form's font.
  for (const Case& c : cases) {
    WindowRecord* b = rig.ui.find("button", c.caption);
    ASSERT_NE(b, nullptr) << c.caption;
    EXPECT_EQ(b->bounds, c.bounds) << c.caption;
    EXPECT_EQ(b->parent, rig.mainWindow()) << c.caption;
    EXPECT_TRUE(b->visible) << c.caption;
    EXPECT_EQ(b->font.name, "MS Sans Serif") << c.caption;
    EXPECT_EQ(b->font.points, 8) << c.caption;
  }
}

// Worked numbers for the 281 x 188 window: (800-281)/2 = 259.5 gives 259, and (600-188)/2 = 206;
// on a 200 x 150 screen, (200-281)/2 = -40.5 gives -40, and (150-188)/2 = -19; on a 282 x 189
// screen, 0.5 gives 0.
TEST(MainWindow, IsCentredOnTheFullScreenTruncatingTowardZero) {
  struct Case {
    el::Size screen;
    int left, top;
  } cases[] = {
      {{800, 600}, 259, 206},
      {{1024, 768}, 371, 290},
      {{200, 150}, -40, -19},  // narrower than the window: negative, not rounded down
      {{282, 189}, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh Rig because the screen size must be set before the schema is built.
    Rig rig;
    rig.ui.screen = c.screen;
    app::MainWindowSchema schema(rig.platform);
    EXPECT_EQ(rig.mainWindow()->bounds.left, c.left) << c.screen.width;
    EXPECT_EQ(rig.mainWindow()->bounds.top, c.top) << c.screen.height;
  }
}

TEST(StartUp, TaskbarEntryThenEventsOnThenOnCreateBeforeTheFirstShow) {
  Rig rig;
  app::MainWindowSchema schema(rig.platform);
  WindowRecord* form = rig.mainWindow();
  struct Seen {
    bool fired = false, visible = true, eventsOn = false;
    int appShown = 0;
  } seen;
  // The state is captured at the moment onCreate fires. Seen starts with visible set to true, so
  // an early show cannot pass unnoticed.
  schema.MainWindow.onCreate.connect([&](const el::Value&) {
    seen = {true, form->visible, el::eventsOn(), rig.ui.appShown};
  });
  schema.startup();
  EXPECT_TRUE(seen.fired);
  EXPECT_FALSE(seen.visible) << "onCreate must come before the window is shown";
  EXPECT_TRUE(seen.eventsOn);
  EXPECT_EQ(seen.appShown, 1) << "the taskbar entry is shown first";
  EXPECT_TRUE(form->visible);
  EXPECT_TRUE(form->active);
  EXPECT_TRUE(el::startupList().empty());
  // startup leaves events on, and el::eventsOn is read through free functions, so it is switched
  // off here by hand.
  el::setEventsOn(false);
}

TEST(Program, EitherWayOfClosingEndsTheLoopWithEventsOffAndTearsAllDown) {
  struct Case {
    const char* how;
    void (*close)(Rig&);
  } cases[] = {
      {"Закрыть", [](Rig& r) { r.ui.click(r.ui.find("button", "Закрыть")); }},
      {"close box", [](Rig& r) { r.ui.closeBox(r.mainWindow()); }},
  };
  for (const Case& c : cases) {
    Rig rig;
    bool runningSeen = false;
    // The script runs while runProgram is still inside its loop. It records that the program is
    // running, then closes it, then checks that closing posts a quit and turns events off while
    // the form is still alive.
    rig.ui.loopScript = [&] {
      runningSeen = el::eventsOn() && rig.mainWindow()->visible && rig.ui.appShown == 1;
      c.close(rig);
      EXPECT_TRUE(rig.ui.quitPosted) << c.how;
      EXPECT_FALSE(el::eventsOn()) << c.how;
      EXPECT_TRUE(rig.mainWindow()->alive) << c.how << ": windows go only at teardown";
    };
    // The quoted program path has no argument after it, so no info box may appear, and the normal
    // window path runs.
    EXPECT_EQ(rig.run("\"C:\\Program Files\\txrx.exe\""), 0) << c.how;
    EXPECT_TRUE(runningSeen) << c.how;
    EXPECT_TRUE(rig.infoBoxes.empty()) << c.how;
    EXPECT_FALSE(el::eventsOn()) << c.how;
    // Only after run returns must every window be destroyed and the startup list be empty.
    EXPECT_TRUE(rig.ui.windows().empty()) << c.how << ": every window is destroyed";
    EXPECT_TRUE(el::startupList().empty()) << c.how;
  }
}
