// The help window: the picture's fit rule, the schema built inside the main
// schema, and what "Помощь", "Выход" and the close boxes do to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_schema.h"
#include "app/program.h"
#include "elements/Image.h"
#include "platform/text1251.h"
#include "help/help_window_schema.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"
#include "tests/fakes/fake_serial.h"

using namespace el;
using fake::DrawOp;
using fake::WindowRecord;

// The fit scales the picture by the smaller of W/w and H/h, centres it, and gives the leftover to
// two bands above and below or left and right. For "wide", 200x60 into 100x100 scales by 0.5 to
// 100x30, so the remaining 70 px split into 35 and 35 and the picture starts at 35. The "empty"
// case shows a 0x0 picture: band1 takes the whole box and band2 is empty.
TEST(PictureFit, KeepsProportionsCentresAndRoundsBandsHalfToEven) {
  struct Case {
    const char* what;
    int w, h, W, H;
    Rect picture, band1, band2;
  } cases[] = {
      // The wiring photograph in its box: side bands of 0.3 px round away.
      {"photo", 224, 200, 135, 120, {0, 0, 135, 120}, {0, 0, 0, 120}, {135, 0, 0, 120}},
      {"wide", 200, 60, 100, 100, {0, 35, 100, 30}, {0, 0, 100, 35}, {0, 65, 100, 35}},
      {"tall", 60, 200, 100, 100, {35, 0, 30, 100}, {0, 0, 35, 100}, {65, 0, 35, 100}},
      // 37.5 px bands round to 38: the picture gets the 24 px left between them.
      {"wide, half up", 200, 50, 100, 100, {0, 38, 100, 24}, {0, 0, 100, 38}, {0, 62, 100, 38}},
      {"same shape", 20, 10, 40, 20, {0, 0, 40, 20}, {0, 0, 40, 0}, {0, 20, 40, 0}},
      // (51 - 50) / 2 = 0.5 goes down to 0, (53 - 50) / 2 = 1.5 up to 2.
      {"half to 0", 100, 50, 100, 51, {0, 0, 100, 51}, {0, 0, 100, 0}, {0, 51, 100, 0}},
      {"half to 2", 100, 50, 100, 53, {0, 2, 100, 49}, {0, 0, 100, 2}, {0, 51, 100, 2}},
      {"side half to 2", 50, 100, 55, 100, {2, 0, 51, 100}, {0, 0, 2, 100}, {53, 0, 2, 100}},
      {"side half to 4", 50, 100, 59, 100, {4, 0, 51, 100}, {0, 0, 4, 100}, {55, 0, 4, 100}},
      {"empty", 0, 0, 135, 120, {0, 0, 0, 0}, {0, 0, 135, 120}, {0, 0, 0, 0}},
  };
  // Each expectation carries the case's name, so a failing row is named in the output.
  for (const Case& c : cases) {
    PictureFit f = fitPicture(c.w, c.h, c.W, c.H);
    EXPECT_EQ(f.picture, c.picture) << c.what;
    EXPECT_EQ(f.band1, c.band1) << c.what;
    EXPECT_EQ(f.band2, c.band2) << c.what;
  }
}

namespace {

// Each fake is declared before the Platform that holds it and before the fakes that take the
// clock, because members are built in declaration order. The schema sits behind a pointer so each
// test chooses when to build it.
struct HelpFixture : ::testing::Test {
  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  fake::FakeResources resources;
  fake::FakePortList portList;
  fake::FakeSound sound{clock};
  fake::FakeSerial serial;
  fake::FakePortDescriptions descriptions;
  fake::FakeDeviceWatch devices;
  Platform platform{ui, clock, resources, portList, sound, serial, descriptions, devices};
  std::unique_ptr<app::MainWindowSchema> schema;

  HelpFixture() {
    // This is the same 224x200 size as the "photo" fit case, so the paint test expects the full
    // 135x120 box.
    ui.bitmaps["BITMAP0"] = {224, 200};
    // The length 5 keeps the zero byte in the string, since construction from a bare char pointer
    // would stop at it; the text after the zero must not reach the label.
    resources.add("STR1", kResourceTypeData,
                  w1251("Строка 1\r\nA & B\r\n") + std::string("\0tail", 5));
  }
  // Events are switched off as the fixture ends, so the next test never starts with the flag left
  // on by this one.
  ~HelpFixture() override {
    schema.reset();
    setEventsOn(false);
  }
  void build() {
    // Events are switched off before every build, so each schema is constructed from the same
    // state.
    setEventsOn(false);
    schema = std::make_unique<app::MainWindowSchema>(platform);
  }
  void start() {
    build();
    schema->startup();
  }
  help::HelpWindowSchema& child() {
    // This is only valid after build(); it assumes the host's child is the help schema.
    return *static_cast<help::HelpWindowSchema*>(schema->HelpWindowHost.child());
  }
  WindowRecord* mainForm() { return ui.find("form", "Прозвонка прошивочного кабеля"); }
  WindowRecord* helpForm() { return ui.find("form", "Справка"); }
  // The help window's controls in creation order.
  std::vector<WindowRecord*> helpControls() {
    // A window is kept only if its parent is the help form; a null parent is rejected first, so
    // top-level windows never match even when no help form exists.
    std::vector<WindowRecord*> out;
    for (WindowRecord* w : ui.windows())
      if (w->parent && w->parent == helpForm()) out.push_back(w);
    return out;
  }
  // The caption is converted to 1251 first because window records hold their text in that
  // encoding.
  int windowsTitled(const char* caption) {
    std::string t = w1251(caption);
    auto w = ui.windows();
    return int(std::count_if(w.begin(), w.end(), [&](WindowRecord* r) { return r->text == t; }));
  }
};

}  // namespace

TEST_F(HelpFixture, IsBuiltHiddenCentredAndOwnedByTheMainWindow) {
  build();
  WindowRecord* f = helpForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->parent, mainForm());
  EXPECT_FALSE(f->visible);
  // Centring uses integer division: (1024 - 620) / 2 = 202 and (768 - 521) / 2 = 123, with the .5
  // dropped.
  EXPECT_EQ(f->bounds, (Rect{(1024 - 620) / 2, (768 - 521) / 2, 620, 521}));
  EXPECT_EQ(f->iconName, "ASMA");
  // Its one control takes Tab and Esc ("Выход", keyboard_test.cpp).
  EXPECT_EQ(f->tabOrder, std::vector<WindowRecord*>{ui.find("button", "Выход")});
  // After build, the main form and the help form are both queued for start-up; start-up empties
  // the list.
  EXPECT_EQ(startupList(), (std::vector<MainForm*>{&schema->MainWindow, &child().HelpForm}));

  struct Expected {
    const char* kind;
    Rect bounds;
  } controls[] = {{"paintbox", {15, 150, 135, 120}},
                  {"label", {50, 295, 50, 15}},
                  {"label", {170, 10, 435, 430}},
                  {"button", {253, 455, 115, 20}}};
  std::vector<WindowRecord*> children = helpControls();
  // Exactly four controls must exist, in this order, before their kinds and bounds are compared.
  ASSERT_EQ(children.size(), std::size(controls));
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->kind, controls[i].kind) << i;
    EXPECT_EQ(children[i]->bounds, controls[i].bounds) << i;
    EXPECT_TRUE(children[i]->visible) << i;
  }
  // The picture takes no input, which is why only the button is in the tab order.
  EXPECT_FALSE(children[0]->paintBox.acceptsInput);
  EXPECT_EQ(children[1]->text, w1251("рис.1"));
  EXPECT_EQ(children[1]->label.align, Align::Center);
  // The help text keeps its line breaks and ends at the resource's zero byte.
  EXPECT_EQ(children[2]->text, w1251("Строка 1\r\nA & B\r\n"));
  EXPECT_EQ(children[2]->label.align, Align::Left);
  EXPECT_TRUE(children[2]->label.wordWrap);
  EXPECT_EQ(children[3]->text, w1251("Выход"));
}

TEST_F(HelpFixture, ScreenNarrowerThanTheWindowGivesANegativeLeftEdge) {
  ui.screen = {600, 400};
  build();
  // (600 - 620) / 2 = -10: the window is still centred, even though that puts it off the screen.
  EXPECT_EQ(helpForm()->bounds.left, -10);
  EXPECT_EQ(helpForm()->bounds.top, -60);  // (400 - 521) / 2, truncated toward zero
}

TEST_F(HelpFixture, PictureFillsItsBoxWithTheWiringPhotograph) {
  build();
  fake::RecordingCanvas c = ui.paint(helpControls().at(0));
  ASSERT_EQ(c.ops.size(), 1u);
  EXPECT_EQ(c.ops[0].op, "bitmap");
  EXPECT_EQ(c.ops[0].rect, (Rect{0, 0, 135, 120}));
  // The colour's red channel carries the smoothing flag of the bitmap draw.
  EXPECT_EQ(c.ops[0].color.r, 1) << "smooth scaling";
}

TEST_F(HelpFixture, StaysHiddenThroughStartUp) {
  start();
  EXPECT_FALSE(helpForm()->visible);
  EXPECT_TRUE(mainForm()->visible);
  EXPECT_TRUE(mainForm()->active);
  EXPECT_TRUE(startupList().empty());
}

TEST_F(HelpFixture, HelpShowsOneWindowInFrontAndExitGivesTheFocusBack) {
  start();
  WindowRecord* helpButton = ui.find("button", "Помощь");
  ui.click(helpButton);
  EXPECT_TRUE(helpForm()->visible);
  EXPECT_TRUE(helpForm()->active);
  EXPECT_FALSE(mainForm()->active);

  // Back to the main window, and "Помощь" again: the same window comes forward.
  schema->MainWindow.form().activate();
  ui.click(helpButton);
  EXPECT_EQ(windowsTitled("Справка"), 1);
  EXPECT_TRUE(helpForm()->visible);
  EXPECT_TRUE(helpForm()->active);

  ui.click(ui.find("button", "Выход"));
  EXPECT_FALSE(helpForm()->visible);
  EXPECT_TRUE(mainForm()->active);
  EXPECT_TRUE(mainForm()->visible);
  // Exit only hides: no quit is posted and the event flag stays on.
  EXPECT_FALSE(ui.quitPosted);
  EXPECT_TRUE(eventsOn());
}

TEST_F(HelpFixture, EveryWayOfClosingTheHelpWindowOnlyHidesIt) {
  start();
  WindowRecord* helpButton = ui.find("button", "Помощь");
  struct Way {
    const char* what;
    std::function<void()> close;
  } ways[] = {
      {"exit button", [&] { ui.click(ui.find("button", "Выход")); }},
      {"close box", [&] { ui.closeBox(helpForm()); }},
      {"close input", [&] { child().HelpForm.close(); }},
      {"visible 0", [&] { child().HelpForm.visible(Value::integer(0)); }},
  };
  // Each way starts by showing the window again, so every close acts on a visible window; the
  // ASSERT stops the loop if the show fails.
  for (const Way& w : ways) {
    ui.click(helpButton);
    ASSERT_TRUE(helpForm()->visible) << w.what;
    w.close();
    EXPECT_FALSE(helpForm()->visible) << w.what;
    // The window is hidden, not destroyed, so the next show reuses it.
    EXPECT_TRUE(helpForm()->alive) << w.what;
    EXPECT_TRUE(mainForm()->active) << w.what;
    EXPECT_FALSE(ui.quitPosted) << w.what;
    EXPECT_TRUE(eventsOn()) << w.what;
  }
}

TEST_F(HelpFixture, KeepsWhereTheUserMovedItAcrossHidingAndShowing) {
  start();
  ui.click(ui.find("button", "Помощь"));
  // Moving the fake record's bounds is taken as a drag by the user.
  helpForm()->bounds.left = 40;  // dragged by its title bar
  helpForm()->bounds.top = 25;
  ui.click(ui.find("button", "Выход"));
  ui.click(ui.find("button", "Помощь"));
  // Only the position is kept; the size stays 620x521.
  EXPECT_EQ(helpForm()->bounds, (Rect{40, 25, 620, 521}));
}

TEST_F(HelpFixture, ClosingTheMainWindowHidesItAndEndsTheLoop) {
  start();
  ui.click(ui.find("button", "Помощь"));
  // "Закрыть" on the main window posts the quit and turns events off, and the help window is
  // hidden along with it.
  ui.click(ui.find("button", "Закрыть"));
  EXPECT_FALSE(helpForm()->visible);
  EXPECT_TRUE(ui.quitPosted);
  EXPECT_FALSE(eventsOn());

  // Events are off now: "Помощь" can no longer bring it back.
  ui.click(ui.find("button", "Помощь"));
  // With events off, the click has no effect and the window stays hidden.
  EXPECT_FALSE(helpForm()->visible);
}

TEST_F(HelpFixture, ProgramEndsWithZeroWhenTheMainWindowClosesOverTheHelpWindow) {
  bool helpShownBeforeClose = false, helpHiddenByClose = false;
  // The checks are taken inside the loop script because all windows are gone once runProgram
  // returns.
  ui.loopScript = [&] {
    ui.click(ui.find("button", "Помощь"));
    helpShownBeforeClose = helpForm()->visible;
    ui.closeBox(mainForm());
    helpHiddenByClose = !helpForm()->visible;
  };
  // The last argument does nothing; only the exit code and the recorded states are checked.
  int code = app::runProgram(platform, "txrx-finder.exe", [](auto&, auto&) {});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(helpShownBeforeClose);
  EXPECT_TRUE(helpHiddenByClose);
  // No window record is left alive after the run.
  EXPECT_TRUE(ui.windows().empty());
}

TEST_F(HelpFixture, IsDestroyedInReverseCreationOrderBeforeTheMainWindow) {
  build();
  std::vector<WindowRecord*> created = helpControls();
  created.insert(created.begin(), helpForm());
  schema.reset();
  // The help form plus its four controls.
  ASSERT_EQ(created.size(), 5u);
  // Each earlier-created window must be destroyed later than the next one, so destruction runs in
  // strict reverse creation order.
  for (size_t i = 1; i < created.size(); ++i)
    EXPECT_GT(created[i - 1]->destroyedAt, created[i]->destroyedAt) << i;
  // The help window goes with its host, before the main window's own form.
  WindowRecord* main = nullptr;
  // The main form is looked up in ui.records, which keep their fields after destruction, as the
  // destroyedAt reads above rely on.
  for (auto& r : ui.records)
    if (r->kind == "form" && r->text == w1251("Прозвонка прошивочного кабеля")) main = r.get();
  EXPECT_LT(created[0]->destroyedAt, main->destroyedAt);
  // Destroying the schema also leaves nothing queued for start-up.
  EXPECT_TRUE(startupList().empty());
}
