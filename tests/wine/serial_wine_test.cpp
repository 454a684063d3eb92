// The serial element and the main window's serial link on the Win32 serial
// port and port list, run under Wine against pseudo-terminal pairs mapped as
// COM ports (run_serial_tests.py sets them up and names them in the
// environment; win32_serial_port_test.cpp tests the port's own calls):
//   TXRX_PAIR_A, TXRX_PAIR_B  the two ends of one pair
//   TXRX_ECHO                 a port whose far end echoes what it gets
//   TXRX_BROKEN               a mapping whose target does not exist
//   TXRX_MISSING              a COM name nothing is mapped to
//   TXRX_ODD_KEY              an HKLM key full of awkward values
//   TXRX_VANISH, TXRX_SIGNAL  a port whose pair is ended mid-test, and the
//                             folder for the hand-shake with the driver
//   TXRX_STALL                a port whose far end takes nothing
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_schema.h"
#include "platform/text1251.h"
#include "platform/win32/win32_ports.h"
#include "platform/win32/win32_serial.h"
#include "serial/ComAsync.h"
#include "serial/port_status.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"

using namespace el;

namespace {

// windows.h stays out: its Sleep would clash with the Sleep element.
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

struct EventsOn : ::testing::Environment {
  void SetUp() override { setEventsOn(true); }
};
const auto* const kEvents = ::testing::AddGlobalTestEnvironment(new EventsOn);

// One serial element on its own real device, recording what it reports.
struct Port {
  explicit Port(const std::string& name) {
    com.port.connect([name] { return Value::text(name); });
    com.onRead.connect([this](const Value& v) { reads.push_back(v.toText()); });
    com.onFailure.connect([this](const Value&) { failures.push_back(com.lastFailure()); });
  }
  std::string readOnce(int count = 100) {
    size_t before = reads.size();
    com.read(Value::integer(count));
    EXPECT_EQ(reads.size(), before + 1) << "onRead fires once per read";
    return reads.size() > before ? reads.back() : std::string("<none>");
  }
  // Reads until `total` bytes came or about two seconds passed.
  std::string collect(size_t total) {
    std::string got;
    for (int i = 0; i < 200 && got.size() < total; ++i) {
      got += readOnce();
      if (got.size() < total) pause(10);
    }
    return got;
  }

  std::unique_ptr<SerialPort> device = win32::makeSerialPort();
  std::unique_ptr<PortList> ports = win32::makePortList();
  ComAsync com{*device, *ports, el::LineSettings{}};
  std::vector<std::string> reads;
  std::vector<PortFailure> failures;
};

// A pair of opened ports, A and B; each test starts with empty buffers.
class PairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (env("TXRX_PAIR_A").empty()) GTEST_SKIP() << "no pseudo-terminal pair mapped";
    a.com.open();
    b.com.open();
    ASSERT_TRUE(a.com.isOpen());
    ASSERT_TRUE(b.com.isOpen());
  }
  void TearDown() override {
    EXPECT_TRUE(a.failures.empty()) << serial::failureText(a.failures[0], "");
    EXPECT_TRUE(b.failures.empty()) << serial::failureText(b.failures[0], "");
  }
  Port a{env("TXRX_PAIR_A")};
  Port b{env("TXRX_PAIR_B")};
};

// Lets the pseudo-terminal pass the bytes on.
void settle() { pause(300); }

}  // namespace

TEST(Listing, ShowsTheMappedPortsAsTheSerialElementReportsThem) {
  auto values = win32::registryValues("HARDWARE\\DEVICEMAP\\SERIALCOMM");
  ASSERT_TRUE(values.has_value());
  std::vector<std::string> names = win32::portNamesFrom(*values);
  EXPECT_EQ(win32::makePortList()->names(), names);
  for (const char* var : {"TXRX_PAIR_A", "TXRX_PAIR_B", "TXRX_ECHO", "TXRX_BROKEN"})
    if (!env(var).empty())
      EXPECT_NE(std::find(names.begin(), names.end(), env(var)), names.end()) << env(var);

  Port p("COM1");
  std::vector<std::string> found;
  p.com.onPortFound.connect([&](const Value& v) { found.push_back(v.toText()); });
  p.com.listPorts();
  EXPECT_EQ(found, names);
}

// Windows removes the key with the last port: a missing key is an empty
// list, which empties the port box, not a list that cannot be read.
TEST(Listing, AMissingKeyIsAnEmptyList) {
  auto values = win32::makePortList("HARDWARE\\NO\\SUCH\\KEY")->names();
  ASSERT_TRUE(values.has_value());
  EXPECT_TRUE(values->empty());
}

// Only text values name ports; each goes through the cleaning rule
// (platform/com_ports.h, checked on the host).
TEST(Listing, OnlyTextValuesNamePorts) {
  std::vector<win32::RegistryValue> values = {
      {"\\Device\\Serial0", REG_SZ, "COM3"},
      {"\\Device\\X", REG_DWORD, std::string("COM9", 4)},
      {"\\Device\\Y", REG_EXPAND_SZ, "COM8"},
      {"\\Device\\Z", REG_MULTI_SZ, std::string("COM6\0COM5\0\0", 11)},
      {"\\Device\\VCP0", REG_SZ, "COM4\r\n"},
      {"\\Device\\Short", REG_SZ, "COM"},
  };
  EXPECT_EQ(win32::portNamesFrom(values), (std::vector<std::string>{"COM3", "COM4"}));
}

TEST(Listing, AwkwardValuesAreReadWithoutHarm) {
  std::string key = env("TXRX_ODD_KEY");
  if (key.empty()) GTEST_SKIP() << "no test key";
  auto values = win32::registryValues(key);
  ASSERT_TRUE(values.has_value());
  // The driver made 300 REG_SZ values "COM1000" .. "COM1299" among others.
  std::vector<std::string> names = win32::portNamesFrom(*values);
  EXPECT_EQ(win32::makePortList(key)->names(), names);
  EXPECT_GE(values->size(), 306u);
  for (int i = 1000; i < 1300; ++i)
    EXPECT_NE(std::find(names.begin(), names.end(), "COM" + std::to_string(i)), names.end()) << i;
  auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("COM77"));                       // "COM77\r\n"
  EXPECT_TRUE(has("COM" + std::string(2000, '8')));  // a very long name
  EXPECT_TRUE(has("COM66"));                       // cut at its first zero
  EXPECT_TRUE(has(w1251("Порт5")));                // Cyrillic arrives as Windows-1251
  EXPECT_FALSE(has("COM55"));                      // a REG_DWORD's name is not its data
  for (const std::string& n : names) {
    EXPECT_GT(n.size(), 3u);
    for (char c : n) EXPECT_GE(static_cast<unsigned char>(c), 32u);
  }
  // A value name far longer than any data is read whole.
  bool longName = false;
  for (const win32::RegistryValue& v : *values) longName = longName || v.name.size() == 5000;
  EXPECT_TRUE(longName);
}

TEST_F(PairTest, A325ByteBlockOfZerosArrivesWhole) {
  a.com.write(Value::text(std::string(325, '\0')));
  EXPECT_EQ(b.collect(325), std::string(325, '\0'));
}

TEST_F(PairTest, SevenWaitingBytesReadAsSevenThenNothing) {
  b.com.write(Value::text("1234567"));
  settle();
  EXPECT_EQ(a.readOnce(), "1234567");
  EXPECT_EQ(a.readOnce(), "");
}

TEST_F(PairTest, AHundredAndFiftyWaitingReadAsAHundredThenFifty) {
  std::string sent;
  for (int i = 0; i < 150; ++i) sent += static_cast<char>('0' + i % 10);
  b.com.write(Value::text(sent));
  settle();
  EXPECT_EQ(a.readOnce(), sent.substr(0, 100));
  EXPECT_EQ(a.readOnce(), sent.substr(100));
  EXPECT_EQ(a.readOnce(), "");
}

TEST_F(PairTest, PurgeEmptiesTheInput) {
  b.com.write(Value::text("12345"));
  settle();
  a.com.purgeInput();
  EXPECT_EQ(a.readOnce(), "");
  b.com.write(Value::text("67"));  // and the port goes on working
  settle();
  EXPECT_EQ(a.readOnce(), "67");
}

TEST_F(PairTest, ReadingAnEmptyPortNeverWaits) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.readOnce(), "");
}

TEST(Echo, TheProbeComesBack) {
  if (env("TXRX_ECHO").empty()) GTEST_SKIP() << "no echoing port mapped";
  Port p(env("TXRX_ECHO"));
  p.com.open();
  ASSERT_TRUE(p.com.isOpen());
  p.com.write(Value::text("12345"));
  EXPECT_EQ(p.collect(5), "12345");
  EXPECT_TRUE(p.failures.empty());
}

TEST(OpenFailure, AMissingPortFailsCleanlyAsNotFound) {
  if (env("TXRX_MISSING").empty()) GTEST_SKIP();
  Port p(env("TXRX_MISSING"));
  p.com.open();
  EXPECT_FALSE(p.com.isOpen());
  ASSERT_EQ(p.failures.size(), 1u);
  EXPECT_EQ(p.failures[0].status.error, SerialError::NotFound);
  EXPECT_EQ(p.failures[0].status.code, 2u);
  p.com.read(Value::integer(100));
  EXPECT_TRUE(p.reads.empty());
}

TEST(OpenFailure, AFailedSetUpReleasesTheHandle) {
  if (env("TXRX_BROKEN").empty() || env("TXRX_PAIR_A").empty()) GTEST_SKIP();
  Port broken(env("TXRX_BROKEN"));
  broken.com.open();  // opens, then the driver refuses its state
  EXPECT_FALSE(broken.com.isOpen());
  ASSERT_EQ(broken.failures.size(), 1u);
  std::string text =
      serial::failureText(broken.failures[0], broken.device->errorText(broken.failures[0].status.code));
  EXPECT_NE(text.find(env("TXRX_BROKEN")), std::string::npos) << text;
  // The same device goes on to open a good port.
  broken.com.port.connect([] { return Value::text(env("TXRX_PAIR_A")); });
  broken.com.open();
  EXPECT_TRUE(broken.com.isOpen());
}

namespace {

// The main window's schema on the real serial port and port list, with
// the window toolkit faked: what the user would see of the port box.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    setEventsOn(false);
    schema = std::make_unique<app::MainWindowSchema>(platform);
    combo = ui.recordOf(schema->PortComboBox.native());
    label = ui.recordOf(schema->PortLabel.native());
    schema->startup();
  }
  void TearDown() override {
    schema.reset();
    setEventsOn(true);
  }
  int indexOf(const std::string& name) {
    auto it = std::find(combo->items.begin(), combo->items.end(), name);
    return it == combo->items.end() ? -1 : static_cast<int>(it - combo->items.begin());
  }

  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  fake::FakeResources resources;
  std::unique_ptr<PortList> ports = win32::makePortList();
  fake::FakeSound sound{clock};
  std::unique_ptr<SerialPort> device = win32::makeSerialPort();
  std::unique_ptr<PortDescriptions> descriptions = win32::makeWin32PortDescriptions();
  fake::FakeDeviceWatch devices;  // Wine sends no device notices
  Platform platform{ui, clock, resources, *ports, sound, *device, *descriptions, devices};
  std::unique_ptr<app::MainWindowSchema> schema;
  fake::WindowRecord* combo = nullptr;
  fake::WindowRecord* label = nullptr;
};

}  // namespace

TEST_F(EndToEnd, StartUpListsTheMappedPortsFirstSelectedNoneOpen) {
  auto names = ports->names();
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(combo->items, *names);
  // Wine has no device information for its ports: the names alone show.
  EXPECT_EQ(combo->notes, std::vector<std::string>(combo->items.size()));
  ASSERT_FALSE(combo->items.empty());
  EXPECT_EQ(combo->selected, 0);
  EXPECT_FALSE(schema->SerialPort.isOpen());
}

TEST_F(EndToEnd, PickingAPortOpensItAndItCarriesData) {
  if (env("TXRX_PAIR_A").empty()) GTEST_SKIP();
  int i = indexOf(env("TXRX_PAIR_A"));
  ASSERT_GE(i, 0);
  ui.pick(combo, i);
  ASSERT_TRUE(schema->SerialPort.isOpen());
  Port peer(env("TXRX_PAIR_B"));
  peer.com.open();
  peer.com.write(Value::text("picked"));
  settle();
  std::string got;
  schema->SerialPort.onRead.connect([&](const Value& v) { got = v.toText(); });
  schema->SerialPort.read(Value::integer(100));
  EXPECT_EQ(got, "picked");
  EXPECT_TRUE(label->tooltip.empty());
}

TEST_F(EndToEnd, AFailedOpenTurnsTheLabelRed) {
  if (env("TXRX_BROKEN").empty()) GTEST_SKIP();
  int i = indexOf(env("TXRX_BROKEN"));
  ASSERT_GE(i, 0);
  ui.pick(combo, i);
  EXPECT_FALSE(schema->SerialPort.isOpen());
  EXPECT_EQ(label->textColor, serial::kFailedColor);
  EXPECT_NE(label->tooltip.find(env("TXRX_BROKEN")), std::string::npos);
  EXPECT_EQ(combo->tooltip, label->tooltip);
  std::printf("tooltip: %s\n", utf8From1251(label->tooltip).c_str());
}

// The pair behind the port is ended while a search writes and reads it.
TEST_F(EndToEnd, APortVanishingDuringASearchShowsIsReleasedAndWaitedFor) {
  std::string name = env("TXRX_VANISH"), signal = env("TXRX_SIGNAL");
  if (name.empty() || signal.empty()) GTEST_SKIP() << "run by the driver only";
  int i = indexOf(name);
  ASSERT_GE(i, 0);
  ui.pick(combo, i);
  ASSERT_TRUE(schema->SerialPort.isOpen());
  auto tick = [&] {  // what each RX search tick does to the port
    schema->SerialPort.read(Value::integer(100));
    schema->SerialPort.write(Value::text("12345"));
  };
  tick();
  EXPECT_TRUE(label->tooltip.empty());

  std::ofstream(signal + "\\ready") << "ready\n";
  bool go = false;
  for (int n = 0; n < 300 && !go; ++n, pause(100)) go = std::ifstream(signal + "\\go").good();
  ASSERT_TRUE(go) << "the driver never ended the pair";

  std::vector<std::string> reads;
  schema->SerialPort.onRead.connect([&](const Value& v) { reads.push_back(v.toText()); });
  for (int n = 0; n < 10; ++n, pause(100)) tick();
  std::printf("tooltip: %s\n", utf8From1251(label->tooltip).c_str());
  // Every read on the dead port reads as nothing arrived.
  EXPECT_EQ(reads, std::vector<std::string>(10, ""));
  EXPECT_EQ(label->textColor, serial::kFailedColor);
  EXPECT_NE(label->tooltip.find(name), std::string::npos);
  EXPECT_NE(label->tooltip.find(w1251("устройство отключено")), std::string::npos);
  // The dead port is released; the ticks try it again and find it away.
  EXPECT_FALSE(schema->SerialPort.isOpen());
  EXPECT_TRUE(schema->SerialPort.waitingForDevice());

  schema->SerialPort.close();  // as "Стоп" does
  EXPECT_FALSE(schema->SerialPort.isOpen());
  EXPECT_FALSE(schema->SerialPort.waitingForDevice());
}
