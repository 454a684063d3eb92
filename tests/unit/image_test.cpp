// The Image kind: what it paints, in which order and with which colour.
#include <gtest/gtest.h>

#include "elements/Image.h"
#include "tests/fakes/fake_platform.h"

using namespace el;

namespace {
// Each Image built here gets its own window under a form with no parent, so windows().back() is
// the window just made for it.
struct ImageFixture : ::testing::Test {
  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  std::unique_ptr<NativeForm> form = ui.createForm({}, nullptr, [] {});

  // A negative width keeps the name out of ui.bitmaps, so the resource is missing; a zero size
  // registers an empty picture. The Image is painted before it leaves scope, and only the recorded
  // canvas comes back.
  fake::RecordingCanvas paintImage(const std::string& bitmap, Size bitmapSize, Color color) {
    if (bitmapSize.width >= 0) ui.bitmaps[bitmap] = bitmapSize;
    Image img(ui, *form, {{5, 6, 100, 100}, bitmap, color});
    return ui.paint(ui.windows().back());
  }
};
}  // namespace

TEST_F(ImageFixture, PaintsBothBandsInItsColourThenThePicture) {
  Color teal = Color::hex(0x008080);
  // A 200x60 picture in the 100x100 box is drawn 100x30, at the box width with the height halved
  // to match. It is centred with (100-30)/2 = 35 above it, so the bottom band starts at 65 and
  // fills the last 35. Coordinates are the window's own, so the 5,6 origin of the bounds never
  // shows up.
  fake::RecordingCanvas c = paintImage("WIDE", {200, 60}, teal);
  ASSERT_EQ(c.ops.size(), 3u);
  EXPECT_EQ(c.ops[0].op, "fill");
  EXPECT_EQ(c.ops[0].rect, (Rect{0, 0, 100, 35}));
  EXPECT_EQ(c.ops[0].color, teal);
  EXPECT_EQ(c.ops[1].op, "fill");
  EXPECT_EQ(c.ops[1].rect, (Rect{0, 65, 100, 35}));
  EXPECT_EQ(c.ops[1].color, teal);
  EXPECT_EQ(c.ops[2].op, "bitmap");
  EXPECT_EQ(c.ops[2].rect, (Rect{0, 35, 100, 30}));
}

TEST_F(ImageFixture, WithoutAPictureTheWholeBoxShowsItsColour) {
  Color face = Color::of(Role::Face);
  for (auto [name, size] : {std::pair{std::string("EMPTY"), Size{0, 0}},
                            std::pair{std::string("MISSING"), Size{-1, -1}}}) {
    fake::RecordingCanvas c = paintImage(name, size, face);
    ASSERT_EQ(c.ops.size(), 1u) << name;
    EXPECT_EQ(c.ops[0].op, "fill") << name;
    EXPECT_EQ(c.ops[0].rect, (Rect{0, 0, 100, 100})) << name;
    EXPECT_EQ(c.ops[0].color, face) << name;
  }
}

// The resource is decoded when the box first paints, once, found or not: a
// hidden window's picture costs nothing at start-up.
TEST_F(ImageFixture, ThePictureIsLoadedAtTheFirstPaintingAndOnlyThen) {
  // Each case clears the load log first, and the two names differ, so the bitmaps map kept between
  // cases cannot mix them.
  for (auto [name, size] : {std::pair{std::string("WIDE"), Size{200, 60}},
                            std::pair{std::string("MISSING"), Size{-1, -1}}}) {
    ui.bitmapsLoaded.clear();
    if (size.width >= 0) ui.bitmaps[name] = size;
    Image img(ui, *form, {{5, 6, 100, 100}, name, Color::hex(0x008080)});
    EXPECT_TRUE(ui.bitmapsLoaded.empty()) << name;
    fake::RecordingCanvas first = ui.paint(ui.windows().back());
    fake::RecordingCanvas second = ui.paint(ui.windows().back());
    // One load for two paints, and this holds for the missing name too. A failed lookup counts as
    // loaded and is not tried again, and both paints record the same number of ops.
    EXPECT_EQ(ui.bitmapsLoaded, std::vector<std::string>{name});
    EXPECT_EQ(first.ops.size(), second.ops.size()) << name;
    EXPECT_EQ(second.ops.back().op, size.width > 0 ? "bitmap" : "fill") << name;
  }
}
