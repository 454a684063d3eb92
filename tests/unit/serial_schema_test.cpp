// The serial link inside the main window: the port list at start-up, opening
// on a pick, the failure display, and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_schema.h"
#include "platform/text1251.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_ports.h"
#include "tests/fakes/fake_serial.h"

using namespace el;
using fake::FakeSerial;
using Call = FakeSerial::Call;

namespace {

class SerialSchemaTest : public ::testing::Test {
 protected:
  SerialSchemaTest() { setEventsOn(false); }
  ~SerialSchemaTest() override {
    schema.reset();
    setEventsOn(false);
  }

  void start(std::vector<std::string> ports) {
    for (const std::string& p : ports) portList.add(p);
    schema = std::make_unique<app::MainWindowSchema>(platform);
    combo = ui.recordOf(schema->PortComboBox.native());
    label = ui.recordOf(schema->PortLabel.native());
    schema->startup();
  }

  fake::FakeClock clock;
  fake::FakeToolkit ui{clock};
  fake::FakeResources resources;
  fake::FakePortList portList;
  fake::FakeSound sound{clock};
  FakeSerial device{&clock};
  fake::FakePortDescriptions descriptions;
  fake::FakeDeviceWatch devices;
  Platform platform{ui, clock, resources, portList, sound, device, descriptions, devices};
  std::unique_ptr<app::MainWindowSchema> schema;
  fake::WindowRecord* combo = nullptr;
  fake::WindowRecord* label = nullptr;
};

}  // namespace

TEST_F(SerialSchemaTest, PortLabelAndPortBoxHaveTheirPlacesAndLooks) {
  start({});
  EXPECT_EQ(label->text, w1251("Порт"));
  EXPECT_EQ(label->bounds, (Rect{10, 12, 28, 17}));
  EXPECT_EQ(label->color, Color::of(Role::Face));
  EXPECT_EQ(label->font.name, "MS Sans Serif");
  EXPECT_EQ(combo->bounds, (Rect{45, 9, 60, 21}));
  EXPECT_EQ(combo->color, Color::of(Role::Field));
  EXPECT_TRUE(combo->visible);
  EXPECT_EQ(schema->OpenHub.outputCount(), 1);
  // The label comes before the help button, the box after it.
  std::vector<fake::WindowRecord*> w = ui.windows();
  auto at = [&](fake::WindowRecord* r) { return std::find(w.begin(), w.end(), r) - w.begin(); };
  EXPECT_LT(at(label), at(ui.find("button", "Помощь")));
  EXPECT_GT(at(combo), at(ui.find("button", "Помощь")));
}

TEST_F(SerialSchemaTest, StartUpListsThePortsInTheSystemsOrderFirstSelectedNoneOpen) {
  start({"COM3", "COM1", "COM", "COM3"});
  EXPECT_EQ(combo->items, (std::vector<std::string>{"COM3", "COM1", "COM3"}));
  EXPECT_EQ(combo->selected, 0);
  EXPECT_EQ(combo->text, "COM3");
  EXPECT_TRUE(device.log.empty());
  EXPECT_FALSE(schema->SerialPort.isOpen());
}

TEST_F(SerialSchemaTest, NoRegisteredPortsLeaveTheBoxEmptyAndAnOpenOpensNothing) {
  start({});
  EXPECT_TRUE(combo->items.empty());
  EXPECT_EQ(combo->selected, -1);
  device.addPort("COM1");  // there, but not in the list
  schema->OpenHub.in(Value());  // as a search start does
  EXPECT_TRUE(device.log.empty());
  EXPECT_FALSE(schema->SerialPort.isOpen());
  EXPECT_EQ(label->tooltip, w1251("Нет порта: подключите кабель, и он появится в списке."));
}

TEST_F(SerialSchemaTest, PickingAPortOpensItWithTheFixedLineSettings) {
  device.addPort("COM1");
  start({"COM3", "COM1"});
  ui.pick(combo, 1);
  EXPECT_EQ(device.openName, "COM1");
  EXPECT_TRUE(device.isOpen());
  EXPECT_EQ(device.settings.baudRate, 9600u);
  EXPECT_EQ(device.settings.dataBits, 8);
  EXPECT_EQ(device.settings.parity, Parity::None);
  EXPECT_EQ(device.settings.stopBits, StopBits::One);
  EXPECT_TRUE(device.settings.dtr && device.settings.rts);
  EXPECT_EQ(device.settings.inQueue, 4096u);
  EXPECT_EQ(device.settings.outQueue, 4096u);
  EXPECT_EQ(device.settings.writeTimeoutConstantMs, 1000u);
  EXPECT_EQ(device.settings.writeTimeoutPerByteMs, 100u);
}

TEST_F(SerialSchemaTest, APickWhileAPortIsOpenWaitsForTheNextOpen) {
  device.addPort("COM3");
  device.addPort("COM4");
  start({"COM3", "COM4"});
  ui.pick(combo, 0);
  ui.pick(combo, 1);
  EXPECT_EQ(device.openName, "COM3");
  schema->SerialPort.close();
  schema->OpenHub.in(Value());
  EXPECT_EQ(device.openName, "COM4");
}

TEST_F(SerialSchemaTest, TypedTextIsNotOpened) {
  device.addPort("COM3");
  device.addPort("COM9");
  start({"COM3"});
  ui.type(combo, "COM9");
  schema->OpenHub.in(Value());
  EXPECT_EQ(device.openName, "COM3");
}

TEST_F(SerialSchemaTest, AFailedOpenTurnsTheLabelRedUntilTheNextSuccessfulOpen) {
  device.addPort("COM3");
  start({"COM7", "COM3"});
  EXPECT_TRUE(label->tooltip.empty());
  ui.pick(combo, 0);  // COM7 does not exist
  std::string text = w1251("Не удалось открыть порт COM7: порт не найден.");
  EXPECT_EQ(label->textColor, Color::hex(0xFF0000));
  EXPECT_EQ(label->tooltip, text);
  EXPECT_EQ(combo->tooltip, text);
  EXPECT_FALSE(schema->SerialPort.isOpen());
  EXPECT_EQ(ui.runningTimers(), 0);

  ui.pick(combo, 1);
  EXPECT_TRUE(schema->SerialPort.isOpen());
  EXPECT_EQ(label->textColor, Color::hex(0x000000));
  EXPECT_TRUE(label->tooltip.empty());
  EXPECT_TRUE(combo->tooltip.empty());
}

// A device named by a very long path (natively, --device): its failure
// shows a tooltip that fits on the screen, on the label and the box alike.
TEST_F(SerialSchemaTest, AFailureOnAPortWithAVeryLongNameShowsAShortenedTooltip) {
  device.comNumberNames = false;
  const std::string name = "/tmp/" + std::string(5000, 'd') + "/pairA";
  start({name});
  ui.pick(combo, 0);  // not there
  ASSERT_EQ(label->textColor, Color::hex(0xFF0000));
  EXPECT_LE(label->tooltip.size(), serial::kTipLength);
  EXPECT_EQ(label->tooltip, combo->tooltip);
  EXPECT_EQ(label->tooltip.find(w1251("Не удалось открыть порт /tmp/ddd")), 0u);
  EXPECT_NE(label->tooltip.find("ddd/pairA: "), std::string::npos);
  EXPECT_NE(label->tooltip.find(w1251("порт не найден.")), std::string::npos);
}

TEST_F(SerialSchemaTest, APortThatVanishesWhileOpenShowsIsReleasedAndClosingEndsTheWait) {
  device.addPort("COM3");
  start({"COM3"});
  ui.pick(combo, 0);
  std::vector<std::string> reads;
  schema->SerialPort.onRead.connect([&](const Value& v) { reads.push_back(v.toText()); });

  device.unplug("COM3");
  device.clearLog();
  schema->SerialPort.write(Value::text("12345"));
  std::string text = w1251("Ошибка записи в порт COM3: устройство отключено.");
  EXPECT_EQ(label->tooltip, text);
  EXPECT_EQ(label->textColor, Color::hex(0xFF0000));
  EXPECT_FALSE(device.isOpen());  // the dead handle is released at once
  EXPECT_TRUE(schema->SerialPort.waitingForDevice());
  // While the device is away a read tries the port once, finds it still
  // away, says nothing new and reads as nothing arrived.
  schema->SerialPort.read(Value::integer(100));
  EXPECT_EQ(reads, std::vector<std::string>{""});
  EXPECT_EQ(label->tooltip, text);
  EXPECT_EQ(device.log, (std::vector<std::string>{"write 5", "close", "open COM3"}));

  device.clearLog();
  ui.click(ui.find("button", "Закрыть"));
  EXPECT_FALSE(schema->SerialPort.waitingForDevice());
  EXPECT_TRUE(device.log.empty());  // nothing left to release
  EXPECT_TRUE(ui.quitPosted);
}

TEST_F(SerialSchemaTest, TeardownReleasesAPortLeftOpen) {
  device.addPort("COM3");
  start({"COM3"});
  ui.pick(combo, 0);
  ui.closeBox(ui.recordOf(schema->MainWindow.native()));
  EXPECT_TRUE(device.isOpen());  // the close box does not close the port itself
  setEventsOn(false);
  schema.reset();
  EXPECT_FALSE(device.isOpen());
}

// With no port the box says what to do: a grey hint in its list and its
// tooltip, never an item, so nothing picks or opens it. The first port that
// arrives takes its place and becomes the selection, and nothing opens.
TEST_F(SerialSchemaTest, AnEmptyListSaysWhatToDoUntilTheFirstPortArrives) {
  start({});
  const std::string hint = w1251("нет портов — подключите кабель");
  EXPECT_EQ(combo->emptyHint, hint);
  EXPECT_TRUE(combo->items.empty());
  EXPECT_EQ(combo->tooltip, hint);
  EXPECT_FALSE(label->textColor == serial::kFailedColor);

  device.addPort("COM3");
  portList.add("COM3");
  descriptions.descriptions = {{"COM3", "USB-SERIAL CH340"}};
  ui.dropDown(combo);  // the user opens the list: it is read again
  EXPECT_EQ(combo->items, std::vector<std::string>{"COM3"});
  EXPECT_EQ(combo->selected, 0);
  EXPECT_EQ(combo->text, "COM3");
  EXPECT_EQ(combo->tooltip, "USB-SERIAL CH340");
  EXPECT_TRUE(device.log.empty());
  ui.click(ui.find("button", "Искать TX"));
  EXPECT_EQ(device.openName, "COM3");
}
