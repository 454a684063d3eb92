// The Linux port list on fake device trees, the ports' descriptions and
// names, the device notices, and the command line's device option.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serial/port_names.h"
#include "platform/text1251.h"
#include "platform/linux/device_options.h"
#include "platform/linux/linux_ports.h"
#include "platform/linux/linux_serial.h"
#include "tests/linux_serial/pty_pair.h"

using lnx::PortDirectory;
using testing_lnx::ScratchDir;
using Names = std::vector<std::string>;

namespace {

Names namesOf(const std::vector<PortDirectory::Port>& ports) {
  Names out;
  for (const auto& p : ports) out.push_back(p.name);
  return out;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A /dev and a /sys/class/tty as the list reads them. A device node is a
// link to one of the system's own character devices (each node a different
// one, as real nodes are); a ttyS has a UART when its sysfs folder has a
// device and a port type other than 0.
class FakeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((tmp / "dev").c_str(), 0755);
    mkdir((tmp / "sys").c_str(), 0755);
    node("ttyUSB1", "/dev/zero");
    node("ttyUSB0", "/dev/null");
    node("ttyACM0", "/dev/full");
    node("ttyS10", "/dev/random");
    uart("ttyS10", "4");
    node("ttyS2", "/dev/urandom");
    uart("ttyS2", "");  // a driver without the type attribute
    node("ttyS1", "/dev/tty");
    uart("ttyS1", "0");  // the kernel's placeholder: no UART there
    node("ttyS3", "/dev/tty");  // no device behind it at all
    write(roots.dev + "/ttyUSB5", "");  // not a device node
    node("ttyUSBx", "/dev/null");
    node("tty0", "/dev/null");
    node("console", "/dev/null");
  }
  void node(const std::string& name, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), (roots.dev + "/" + name).c_str()), 0);
  }
  void uart(const std::string& name, const std::string& type) {
    std::string folder = roots.sysTty + "/" + name;
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/device").c_str(), 0755);
    if (!type.empty()) write(folder + "/type", type + "\n");
  }

  ScratchDir tmp;
  lnx::DeviceRoots roots{tmp / "dev", tmp / "sys"};
  // USB adapters first, built-in UARTs last, natural order within each.
  const Names kDevices{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS2", "ttyS10"};
};

TEST_F(FakeTree, ListsTheUsbAdaptersFirstAndTheUartsLast) {
  PortDirectory directory({}, roots);
  auto ports = directory.ports();
  ASSERT_TRUE(ports.has_value());
  EXPECT_EQ(namesOf(*ports), kDevices);
  for (const auto& p : *ports) EXPECT_EQ(p.path, roots.dev + "/" + p.name);
}

// The paths the user named come first, in the order given; one that leads
// to a found device is that device, moved up to its place.
TEST_F(FakeTree, ExtraPathsComeFirstAndAByIdLinkIsItsDevice) {
  mkdir((roots.dev + "/serial").c_str(), 0755);
  mkdir((roots.dev + "/serial/by-id").c_str(), 0755);
  std::string byId = roots.dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  ASSERT_EQ(symlink("../../ttyUSB1", byId.c_str()), 0);
  PortDirectory directory({"/nowhere/ghost7", byId, roots.dev + "/ttyS2", tmp / "ttyUSB3", roots.dev + "/ttyUSB1"},
                          roots);
  auto ports = directory.ports();
  ASSERT_TRUE(ports.has_value());
  Names expected{"ghost7",          // listed although it does not exist
                 "ttyUSB1",         // the by-id link's device, named once
                 "ttyS2",           // a UART the user asked for
                 tmp / "ttyUSB3",   // never taken for /dev/ttyUSB3
                 "ttyUSB0", "ttyACM0", "ttyS10"};
  EXPECT_EQ(namesOf(*ports), expected);
  EXPECT_EQ(directory.pathOf("ghost7"), "/nowhere/ghost7");
  EXPECT_EQ(directory.pathOf(tmp / "ttyUSB3"), tmp / "ttyUSB3");
  // The program reads the names as they are.
  EXPECT_EQ(lnx::makeLinuxPortList(directory)->names(), expected);
}

TEST_F(FakeTree, OnlyListedNamesLeadToAPath) {
  PortDirectory directory({}, roots);
  for (const std::string& name : kDevices) EXPECT_EQ(directory.pathOf(name), roots.dev + "/" + name);
  for (const char* name : {"ttyS1", "ttyS3", "ttyUSB5", "ttyUSB7", "tty0", "console", "", "../dev/ttyUSB0",
                           "/dev/ttyUSB0"})
    EXPECT_EQ(directory.pathOf(name), std::nullopt) << name;
}

TEST_F(FakeTree, DescriptionsComeFromByIdLinksAndExtraPaths) {
  mkdir((roots.dev + "/serial").c_str(), 0755);
  mkdir((roots.dev + "/serial/by-id").c_str(), 0755);
  ASSERT_EQ(symlink("../../ttyUSB0", (roots.dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").c_str()), 0);
  PortDirectory directory({"/nowhere/ghost7"}, roots);
  el::PortDescriptionList expected{{"ghost7", "/nowhere/ghost7", "", ""},
                                   {"ttyUSB0", "FTDI FT232R USB UART A50285BI", "", ""}};  // in the list's order
  EXPECT_EQ(lnx::makeLinuxPortDescriptions(directory)->describe(), expected);
}

TEST(PortList, AnUnreadableDeviceFolderGivesNoListUnlessThereAreExtras) {
  lnx::DeviceRoots nowhere{"/nowhere/dev", "/nowhere/sys"};
  EXPECT_EQ(lnx::makeLinuxPortList(PortDirectory({}, nowhere))->names(), std::nullopt);
  PortDirectory withExtra({"/nowhere/ghost7"}, nowhere);
  EXPECT_EQ(lnx::makeLinuxPortList(withExtra)->names(), Names{"ghost7"});
  EXPECT_TRUE(lnx::makeLinuxPortDescriptions(PortDirectory({}, nowhere))->describe().empty());
}

// Found devices: USB adapters (ttyUSB, then ttyACM) before the others,
// natural order within each, as the pairwise table below is sorted.
TEST(PortList, UsbAdaptersBeforeBuiltInUarts) {
  const Names sorted{"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyACM1", "ttyACM11", "ttyS0", "ttyS1", "ttyS10"};
  for (size_t i = 0; i < sorted.size(); ++i)
    for (size_t j = 0; j < sorted.size(); ++j)
      EXPECT_EQ(lnx::listedBefore(sorted[i], sorted[j]), i < j) << sorted[i] << " " << sorted[j];
}

TEST(PortList, NaturalOrder) {
  const Names sorted{"ttyACM0", "ttyS1", "ttyS2", "ttyS10", "ttyS11", "ttyS100", "ttyUSB0", "ttyUSB9", "ttyUSB10"};
  for (size_t i = 0; i < sorted.size(); ++i)
    for (size_t j = 0; j < sorted.size(); ++j)
      EXPECT_EQ(lnx::naturalLess(sorted[i], sorted[j]), i < j) << sorted[i] << " " << sorted[j];
  EXPECT_TRUE(lnx::naturalLess("ttyS01", "ttyS1") != lnx::naturalLess("ttyS1", "ttyS01"));
  EXPECT_TRUE(lnx::naturalLess("ttyS02", "ttyS10"));
}

TEST(PortList, ExtraPathsGetShortDistinctNames) {
  const std::string dev = "/dev";
  struct Case {
    Names paths;
    Names names;
  } cases[] = {
      {{"/tmp/a/pairA", "/tmp/b/pairA"}, {"pairA", "/tmp/b/pairA"}},  // taken: the whole path
      {{"/tmp/x/p", "/tmp/p"}, {"/tmp/x/p", "/tmp/p"}},  // too short for the program's names
      {{"/dev/ttyUSB0", "/tmp/ttyUSB0", "/dev/ttyXRUSB0"}, {"ttyUSB0", "/tmp/ttyUSB0", "ttyXRUSB0"}},
      {{"/tmp/pairA", "/tmp/pairA/", "/tmp/pairA"}, {"pairA"}},  // one path, once
      {{"rel/pairB"}, {"pairB"}},
      {{"/tmp/порт5"}, {el::w1251("порт5")}},
      {{"/tmp/a\nb\x01" "c"}, {"a?b?c"}},
      // Paths that differ only in what the code page cannot hold.
      {{"/tmp/x\xff/pairC", "/tmp/x\xfe/pairC", "/tmp/x\xfd/pairC"}, {"pairC", "/tmp/x?/pairC", "/tmp/x?/pairC (2)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(namesOf(lnx::extraPorts(c.paths, dev, "/home/u")), c.names) << c.paths[0];
  EXPECT_EQ(lnx::extraPorts({"rel/pairB"}, dev, "/home/u")[0].path, "/home/u/rel/pairB");
}

TEST(Descriptions, FromUdevProperties) {
  using Props = std::map<std::string, std::string>;
  struct Case {
    Props props;
    std::string text;
  } cases[] = {
      {{{"ID_MODEL_FROM_DATABASE", "FT232 Serial (UART) IC"}, {"ID_MODEL_ENC", "FT232R\\x20USB\\x20UART"},
        {"ID_VENDOR_ID", "0403"}, {"ID_MODEL_ID", "6001"}, {"ID_BUS", "usb"}},
       "FT232 Serial (UART) IC (USB 0403:6001)"},
      {{{"ID_MODEL_ENC", "FT232R\\x20USB\\x20UART"}, {"ID_MODEL", "FT232R_USB_UART"},
        {"ID_VENDOR_ID", "0403"}, {"ID_MODEL_ID", "6001"}},
       "FT232R USB UART (USB 0403:6001)"},
      {{{"ID_MODEL", "USB2.0-Serial"}, {"idVendor", "1a86"}, {"idProduct", "7523"}}, "USB2.0-Serial (USB 1A86:7523)"},
      {{{"product", "CP2102 USB to UART Bridge Controller"}, {"idVendor", "10c4"}, {"idProduct", "ea60"}},
       "CP2102 USB to UART Bridge Controller (USB 10C4:EA60)"},
      {{{"ID_SERIAL", "Prolific_USB-Serial_Controller"}}, "Prolific USB-Serial Controller"},
      {{{"ID_VENDOR_ID", "067b"}, {"ID_MODEL_ID", "2303"}}, "(USB 067B:2303)"},
      {{{"ID_VENDOR_ID", "067b"}}, ""},
      {{{"DEVNAME", "/dev/ttyS0"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(el::describePort(lnx::describeDevice(c.props)), c.text);
}

TEST(Descriptions, FromByIdLinkNames) {
  for (auto [link, text] : std::map<std::string, std::string>{
           {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI FT232R USB UART A50285BI"},
           {"usb-1a86_USB2.0-Serial-if00-port0", "1a86 USB2.0-Serial"},
           {"usb-Arduino__www.arduino.cc__0043_7563331313335-if00", "Arduino www.arduino.cc 0043 7563331313335"},
           {"pci-Something_Serial", "Something Serial"}})
    EXPECT_EQ(lnx::describeByIdLink(link), text);
}

TEST(Descriptions, ShownAsCleanWindows1251OfBoundedLength) {
  auto shown = [](const std::string& utf8) { return el::describePort({"ttyUSB0", el::w1251(utf8), "", ""}); };
  EXPECT_EQ(shown("  Адаптер\tUSB\n  "), el::w1251("Адаптер USB"));
  EXPECT_EQ(shown("Serial✓ 中文"), "Serial? ??");
  std::string longText = shown(std::string(300, 'x'));
  EXPECT_EQ(longText.size(), el::kDescriptionLength);
  EXPECT_EQ(longText.substr(longText.size() - 3), "...");
}

TEST(Text1251, BadUtf8BecomesQuestionMarks) {
  struct {
    std::string utf8, cp1251;
  } cases[] = {
      {"Порт ёЁ №", el::w1251("Порт ёЁ №")},
      {"\xff" "A", "?A"},
      {"\xd0", "?"},            // cut short at the end
      {"\xd0" "A", "?A"},       // cut short by a plain character
      {"\xe2\x82" "AB", "??AB"},
      {"€", "\x88"},
  };
  for (const auto& c : cases) EXPECT_EQ(el::w1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(DeviceChanges, NoticesAsTheProgramTakesThem) {
  for (const char* action : {"add", "remove", "change", "move"}) EXPECT_TRUE(lnx::changesPorts(action)) << action;
  for (const char* action : {"bind", "unbind", ""}) EXPECT_FALSE(lnx::changesPorts(action)) << action;
}

// A notice the kernel sends when told to (writing an action to a device's
// uevent file, as `udevadm trigger` does) reaches the handler through
// fd() and dispatch(). Needs root; the device is the pseudo-terminal
// multiplexer, which every system has and "change" leaves as it was.
TEST(DeviceChanges, AKernelNoticeReachesTheHandler) {
  auto watch = lnx::makeLinuxDeviceWatch();
  if (watch->fd() < 0) GTEST_SKIP() << "no udev monitor on this system";
  int seen = 0;
  watch->onChange([&] { ++seen; });
  watch->dispatch();  // nothing waiting: returns at once
  EXPECT_EQ(seen, 0);
  std::ofstream trigger("/sys/class/tty/ptmx/uevent");
  if (!(trigger << "change" << std::flush)) GTEST_SKIP() << "cannot send a device notice (needs root)";
  // Other devices' notices may come too; this one must be among them.
  auto ours = [&] { return seen > 0; };
  pollfd p{watch->fd(), POLLIN, 0};
  for (int i = 0; i < 50 && !ours() && poll(&p, 1, 100) >= 0; ++i) watch->dispatch();
  EXPECT_TRUE(ours()) << "no notice within five seconds";
}

TEST(DeviceOption, CollectsEveryDevicePath) {
  struct Case {
    std::vector<const char*> argv;
    Names devices;
    bool error;
  } cases[] = {
      {{"txrx-finder"}, {}, false},
      {{"txrx-finder", "/ih"}, {}, false},
      {{"txrx-finder", "--device", "/dev/ttyXRUSB0", "--device=/tmp/pairA", "/ih"},
       {"/dev/ttyXRUSB0", "/tmp/pairA"}, false},
      {{"txrx-finder", "/ih", "--device", "--device"}, {"--device"}, false},  // a path may look like anything
      {{"txrx-finder", "--devices", "x", "-device", "y"}, {}, false},
      {{"txrx-finder", "--device=/a", "--device"}, {"/a"}, true},
      {{"txrx-finder", "--device="}, {}, true},
  };
  for (const Case& c : cases) {
    lnx::DeviceOptions o = lnx::parseDeviceOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(o.devices, c.devices) << c.argv.size();
    EXPECT_EQ(!o.error.empty(), c.error) << o.error;
  }
}

TEST(DeviceOption, HelpAndVersionAnywhereButAsADevicesPath) {
  using Request = lnx::DeviceOptions::Request;
  struct Case {
    std::vector<const char*> argv;
    Request request;
  } cases[] = {
      {{"txrx-finder", "--help"}, Request::Help},
      {{"txrx-finder", "--version"}, Request::Version},
      {{"txrx-finder", "--device", "/dev/ttyUSB0", "--version"}, Request::Version},
      {{"txrx-finder", "--version", "--help"}, Request::Version},  // the first one wins
      {{"txrx-finder", "--help", "--version"}, Request::Help},
      {{"txrx-finder", "--device", "--help"}, Request::Run},  // a path that looks like an option
      {{"txrx-finder", "--device=--version"}, Request::Run},
      {{"txrx-finder", "/ih", "--help"}, Request::Help},
      {{"txrx-finder", "--device=", "--help"}, Request::Help},  // asked for help despite the error
      {{"txrx-finder", "--help", "--device"}, Request::Help},
      {{"txrx-finder", "-h", "--Help", "-help", "--versions", "-V", "/?"}, Request::Run},
  };
  for (const Case& c : cases) {
    lnx::DeviceOptions o = lnx::parseDeviceOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(o.request, c.request) << c.argv[1];
  }
}

}  // namespace
