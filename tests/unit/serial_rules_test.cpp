// The port list's cleaning rule, port descriptions, the port-name rule and
// the failure texts and how the failure display shows them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/com_ports.h"
#include "platform/text1251.h"
#include "serial/PortStatus.h"
#include "serial/port_names.h"
#include "serial/port_status.h"

using el::comPortFor;
using el::portNameFrom;

namespace {
// The names a list of text values gives, in its order.
std::vector<std::string> portNamesFrom(const std::vector<std::string>& values) {
  std::vector<std::string> names;
  for (const std::string& v : values)
    if (!portNameFrom(v).empty()) names.push_back(portNameFrom(v));
  return names;
}
}  // namespace

// Values of other types than text never reach the rule (the Windows port
// list skips them, tests/wine).
TEST(PortList, KeepsRegistryOrderAndDuplicatesAndDropsShortValues) {
  std::vector<std::string> values = {
      "COM3",
      "COM1",
      "COM",                            // 3 characters: skipped
      "COM4\r\n",                       // control characters removed
      std::string("\x01" "C\tO\x1fM7", 7),
      "COM3",                           // duplicates stay
      std::string("COM2\0garbage", 12),  // up to the first zero byte
      std::string("CO\0M5", 5),         // only "CO" before the zero
      "\r\n\t ",                        // one blank left: too short
      "CNCA0",
      el::w1251("Порт"),                // bytes above 127 are kept
      "",
  };
  EXPECT_EQ(portNamesFrom(values),
            (std::vector<std::string>{"COM3", "COM1", "COM4", "COM7", "COM3", "COM2", "CNCA0",
                                      el::w1251("Порт")}));
}

// The cleaning stops exactly below the blank: code 31 goes, the blank (32)
// stays and counts towards the name's length, and so does DEL (127).
TEST(PortList, TheBlankIsTheFirstCharacterKept) {
  struct Case {
    std::string data;
    std::vector<std::string> names;
  } cases[] = {
      {"COM ", {"COM "}},
      {" COM", {" COM"}},
      {"C OM", {"C OM"}},
      {"COM\x1f", {}},  // 31 removed: "COM" is too short
      {"\x1f\x1f\x1f" "COM5", {"COM5"}},
      {"COM\x7f", {"COM\x7f"}},
  };
  for (const Case& c : cases) EXPECT_EQ(portNamesFrom({c.data}), c.names) << c.data;
  EXPECT_EQ(el::cleanDescription("\x1f" "a\x1f b \x7f"), "a  b \x7f");  // 31 a blank, 127 kept
}

TEST(PortList, HundredsOfValuesAndVeryLongNamesPassThrough) {
  std::vector<std::string> values;
  std::vector<std::string> expected;
  for (int i = 0; i < 500; ++i) {
    std::string name = "COM" + std::to_string(i);
    values.push_back(name);
    if (name.size() > 3) expected.push_back(name);
  }
  std::string longName = "COM" + std::string(20000, '9');
  values.push_back(longName + std::string(1000, '\n'));
  expected.push_back(longName);
  EXPECT_EQ(portNamesFrom(values), expected);
}

TEST(PortDescription, IsOneLineOfAtMostAHundredCharacters) {
  struct Case {
    std::string raw, shown;
  } cases[] = {
      {"USB-SERIAL CH340 (USB 1A86:7523)", "USB-SERIAL CH340 (USB 1A86:7523)"},
      {"", ""},
      {" \t\r\n ", ""},                                        // nothing but blanks
      {"  Prolific\tUSB\r\nPort \x01", "Prolific USB  Port"},  // control characters are blanks
      {std::string("CH340\0garbage", 13), "CH340"},             // up to the first zero byte
      {std::string("\0CH340", 6), ""},
      {el::w1251("Последовательный порт"), el::w1251("Последовательный порт")},
      {"\xff\x98\x80 bytes", "\xff\x98\x80 bytes"},             // not text in any code page: kept
      {std::string(100, 'x'), std::string(100, 'x')},
      {std::string(101, 'x'), std::string(97, 'x') + "..."},
      {std::string(100000, 'x') + "\n", std::string(97, 'x') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(el::cleanDescription(c.raw), c.shown) << c.raw.substr(0, 40);
}

TEST(PortName, GivesThePortTheUserPicked) {
  struct Case {
    std::string picked, opened;
  } cases[] = {
      {"COM3", "COM3"},
      {"com3", "COM3"},
      {"com5", "COM5"},
      {"cOm12", "COM12"},
      {"COM256", "COM256"},
      {"COM3x", "COM3"},
      {"COM+7", "COM7"},
      // No valid number after COM: port 1.
      {"COM257", "COM1"},
      {"COM0", "COM1"},
      {"COM-3", "COM1"},
      {"COMX", "COM1"},
      {"COM", "COM1"},
      {"COM 3", "COM1"},  // leading blanks are not skipped
      {"COM0005", "COM5"},
      {"COM4294967299", "COM1"},  // never wraps onto port 3
      {"COM-4294967291", "COM1"},
      {"", "COM1"},  // nothing selected
      // Names of virtual-port drivers open under their own name, never as port 1.
      {"CNCA0", "CNCA0"},
      {"CNCB12", "CNCB12"},
      {"CO", "CO"},
      {"5", "5"},
      {"GOOD5-app", "GOOD5-app"},  // a native device name
      {"my_port", "my_port"},
      // A name that could be a path is never opened as one: port 1.
      {"Z:\\tmp\\x", "COM1"},
      {"\\\\.\\CNCA0", "COM1"},
      {"/dev/ttyS0", "COM1"},
      {"CNCA0:", "COM1"},
      {"..", "COM1"},
      {"CNC A0", "COM1"},
      {"CNCA0.txt", "COM1"},
      {el::w1251("Порт5"), "COM1"},  // Cyrillic letters: not ASCII
      {"COM3\\..\\x", "COM3"},        // a COM name always ends as COMn
  };
  for (const Case& c : cases) EXPECT_EQ(comPortFor(c.picked), c.opened) << c.picked;
}

// One line for a port whatever the system told of it.
TEST(PortDescription, TheProductThenTheUsbIds) {
  struct Case {
    el::PortDescription d;
    std::string shown;
  } cases[] = {
      {{"COM3", "USB-SERIAL CH340", "1A86", "7523"}, "USB-SERIAL CH340 (USB 1A86:7523)"},
      {{"ttyUSB0", "FT232R USB UART", "0403", "6001"}, "FT232R USB UART (USB 0403:6001)"},
      {{"ttyUSB0", "", "10c4", "ea60"}, "(USB 10C4:EA60)"},  // the ids alone, in capitals
      {{"COM1", "Communications Port", "", ""}, "Communications Port"},
      {{"COM5", "", "067B", ""}, ""},                        // half an id is none
      {{"COM5", "Half", "", "2303"}, "Half"},
      {{"COM7", "", "", ""}, ""},
      {{"COM8", " \tCH340\r\n", "1A86", "7523"}, "CH340   (USB 1A86:7523)"},  // cleaned as one line
      {{"COM9", std::string(200, 'x'), "1A86", "7523"}, std::string(97, 'x') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(el::describePort(c.d), c.shown) << c.d.product;
}

TEST(FailureText, SaysWhichPortFailedAndWhyInPlainRussian) {
  using Op = el::PortFailure::Op;
  using E = el::SerialError;
  struct Case {
    el::PortFailure f;
    std::string text;  // UTF-8
  } cases[] = {
      {{Op::Open, "COM7", {E::NotFound, 2}}, "Не удалось открыть порт COM7: порт не найден."},
      // The system's own words say how to get the right (Linux: the dialout group).
      {{Op::Open, "ttyUSB0", {E::AccessDenied, 13}}, "Не удалось открыть порт ttyUSB0: system text 13."},
      {{Op::Open, "CNCA0", {E::InUse, 32}}, "Не удалось открыть порт CNCA0: порт занят другой программой."},
      {{Op::Open, "COM7", {E::Removed, 1167}}, "Не удалось открыть порт COM7: устройство отключено."},
      {{Op::Open, "COM7", {E::Other, 1}}, "Не удалось открыть порт COM7: system text 1 (код 1)."},
      {{Op::Write, "COM4", {E::Removed, 22}}, "Ошибка записи в порт COM4: устройство отключено."},
      {{Op::Read, "COM4", {E::Removed, 2}}, "Ошибка чтения из порта COM4: устройство отключено."},
      // A write the line did not take within twice its time.
      {{Op::Write, "COM4", {E::TimedOut, 1460}}, "Ошибка записи в порт COM4: линия не принимает данные."},
      {{Op::Read, "COM4", {E::TimedOut, 1460}}, "Ошибка чтения из порта COM4: устройство не ответило вовремя."},
      {{Op::Read, "COM4", {E::Other, 87}}, "Ошибка чтения из порта COM4: system text 87 (код 87)."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(el::utf8From1251(serial::failureText(
                  c.f, "system text " + std::to_string(c.f.status.code) + ".\r\n")),
              c.text);
}

TEST(FailureText, AnEmptySystemTextStillGivesASentence) {
  el::PortFailure f{el::PortFailure::Op::Open, "COM9", {el::SerialError::Other, 1234}};
  EXPECT_EQ(el::utf8From1251(serial::failureText(f, "")),
            "Не удалось открыть порт COM9: ошибка (код 1234).");
  el::PortFailure denied{el::PortFailure::Op::Open, "ttyUSB0", {el::SerialError::AccessDenied, 13}};
  EXPECT_EQ(el::utf8From1251(serial::failureText(denied, " \r\n")),
            "Не удалось открыть порт ttyUSB0: нет прав на доступ к порту.");
}

// However long a path or a system text, a tooltip stays on the screen: long
// runs lose their middle (both ends of a path say the most), the whole is
// capped, and ordinary texts are left as they are.
TEST(TooltipText, LongRunsLoseTheirMiddleAndTheWholeIsCapped) {
  const std::string path = "/tmp/" + std::string(4990, 'a') + "/pairA";
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {el::w1251("Не удалось открыть порт COM5: порт занят другой программой."),
       el::w1251("Не удалось открыть порт COM5: порт занят другой программой.")},
      {std::string(serial::kTipRun, 'x') + "  " + std::string(serial::kTipRun, 'y'),
       std::string(serial::kTipRun, 'x') + "  " + std::string(serial::kTipRun, 'y')},
      {el::w1251("порт ") + path + el::w1251(": слишком длинный путь."),
       el::w1251("порт ") + "/tmp/" + std::string(24, 'a') + "..." + std::string(21, 'a') + "/pairA:" +
           el::w1251(" слишком длинный путь.")},
      {std::string(serial::kTipRun + 1, 'z'),
       std::string(29, 'z') + "..." + std::string(28, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(serial::tooltipText(c.text), c.shown) << c.text.substr(0, 80);

  std::string words;
  for (int i = 0; i < 200; ++i) words += "word ";
  std::string capped = serial::tooltipText(words);
  EXPECT_EQ(capped.size(), serial::kTipLength);
  EXPECT_EQ(capped.substr(capped.size() - 3), "...");
  EXPECT_EQ(capped.substr(0, 10), "word word ");
}

// What the "Порт" label and the port box show after a run of the display's
// inputs, and how often they were told: a failure shows until a success of
// its own kind, the latest failure's kind counts, a repeat tells nothing.
TEST(PortStatus, EachFailureShowsUntilASuccessOfItsOwnKind) {
  using el::Value;
  el::setEventsOn(true);
  const std::string lost = el::w1251("Ошибка записи в порт COM3: устройство отключено.");
  const std::string timer = serial::timerFailureText();
  const std::string note = "USB-SERIAL CH340";
  const int32_t red = int32_t(serial::kFailedColor.toHex());
  const int32_t black = int32_t(serial::kNormalTextColor.toHex());
  using Step = std::function<void(serial::PortStatus&)>;
  Step describe = [&](serial::PortStatus& s) { s.describe(Value::text(note)); };
  Step portFails = [&](serial::PortStatus& s) { s.showFailure(Value::text(lost)); };
  Step opened = [](serial::PortStatus& s) { s.clearFailure(); };
  Step timerRefused = [](serial::PortStatus& s) { s.timerStarted(Value::integer(0)); };
  Step timerStarted = [](serial::PortStatus& s) { s.timerStarted(Value::integer(1)); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int32_t color;  // -1: never told
    std::string labelTip, boxTip;
    int told;  // how many times the label was coloured
  } cases[] = {
      {"a failure, then an open", {describe, portFails, opened}, black, "", note, 2},
      {"the same failure again and again", {portFails, portFails, portFails}, red, lost, lost, 1},
      {"an open leaves a timer's failure", {describe, timerRefused, opened}, red, timer, timer, 1},
      {"a started timer takes it away", {timerRefused, timerStarted}, black, "", "", 2},
      {"the latest failure's kind counts", {timerRefused, portFails, timerStarted}, red, lost, lost, 2},
      {"...and its own success takes it away", {timerRefused, portFails, opened}, black, "", "", 3},
      {"a port described while failed", {portFails, describe}, red, lost, lost, 1},
      {"...shows its description once it works", {portFails, describe, opened}, black, "", note, 2},
      {"a success with nothing shown tells nothing", {opened, timerStarted}, -1, "", "", 0},
  };
  for (const Case& c : cases) {
    serial::PortStatus status;
    int32_t color = -1;
    int told = 0;
    std::string labelTip, boxTip;
    status.onColor.connect([&](const Value& v) { color = v.toInt(), ++told; });
    status.onLabelTip.connect([&](const Value& v) { labelTip = v.toText(); });
    status.onBoxTip.connect([&](const Value& v) { boxTip = v.toText(); });
    for (const Step& step : c.steps) step(status);
    EXPECT_EQ(color, c.color) << c.name;
    EXPECT_EQ(labelTip, c.labelTip) << c.name;
    EXPECT_EQ(boxTip, c.boxTip) << c.name;
    EXPECT_EQ(told, c.told) << c.name;
  }
  el::setEventsOn(false);
}
