// The port box's notes live only in the GTK list's model, as the text it
// shows; the note the program reads back must be the one it set, or the
// port box's tooltip would describe another text than the list.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/linux_window.h"
#include "platform/text1251.h"

namespace {

TEST(LinuxComboNotes, EveryNoteComesBackAsItWasSet) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b)
    if (b != 0x98) everyByte += char(b);  // 0x98 is undefined in the code page
  for (const std::string& note : {el::w1251("FT232R USB UART (usb 0403:6001)"), el::w1251("Адаптер №2 — «тест»"),
                                  std::string(" "), everyByte}) {
    std::string shown = lnx::shownNote(note);
    EXPECT_EQ(shown.rfind("\u2014 ", 0), 0u) << "the list shows a dash before the note";
    EXPECT_EQ(lnx::noteFromShown(shown), note);
  }
  EXPECT_EQ(lnx::shownNote(""), "");
  EXPECT_EQ(lnx::noteFromShown(""), "");
}

}  // namespace
