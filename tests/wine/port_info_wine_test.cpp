// What Windows tells about its ports besides their names, under Wine: the
// description made of a device's properties, SetupAPI's answer where there
// is no device information, and the decoding of WM_DEVICECHANGE.
#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text1251.h"
#include "platform/win32/win32_ports.h"
#include "serial/port_names.h"

namespace {

std::string ids(std::initializer_list<const char*> list) {
  std::string out;
  for (const char* id : list) out += std::string(id) + '\0';
  return out + '\0';
}

}  // namespace

TEST(PortDescription, NamesTheDeviceAndItsUsbIds) {
  struct Case {
    const char* port;
    std::string friendly, description, hardware, shown;
  } cases[] = {
      {"COM3", "USB-SERIAL CH340 (COM3)", "USB-SERIAL CH340",
       ids({"USB\\VID_1A86&PID_7523&REV_0254", "USB\\VID_1A86&PID_7523"}),
       "USB-SERIAL CH340 (USB 1A86:7523)"},
      {"COM12", "Prolific USB-to-Serial Comm Port (com12)", "", ids({"USB\\Vid_067b&Pid_2303&Rev_0300"}),
       "Prolific USB-to-Serial Comm Port (USB 067B:2303)"},
      {"COM4", "", "USB Serial Port", ids({"FTDIBUS\\COMPORT&VID_0403&PID_6001"}),
       "USB Serial Port (USB 0403:6001)"},
      {"COM1", "Communications Port (COM1)", "Communications Port", ids({"ACPI\\PNP0501", "*PNP0501"}),
       "Communications Port"},
      // "(COM1)" is only taken off the port's own name.
      {"COM2", "Bridge (COM1)", "", "", "Bridge (COM1)"},
      {"CNCA0", "", "com0com - serial port emulator", ids({"com0com\\port"}),
       "com0com - serial port emulator"},
      {"COM5", "", "", ids({"USB\\VID_12&PID_3456"}), ""},  // a short id is no id
      {"COM6", "", "", ids({"USB\\VID_10C4&PID_EA60"}), "(USB 10C4:EA60)"},
      {"COM7", "", "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(el::describePort(win32::describePort(c.port, c.friendly, c.description, c.hardware)), c.shown)
        << c.port;
}

TEST(PortDescription, WithoutDeviceInformationThereIsNoneAndNoError) {
  auto descriptions = win32::makeWin32PortDescriptions();
  // Under Wine the Ports class may be empty; whatever it holds is named.
  for (const el::PortDescription& d : descriptions->describe()) {
    EXPECT_FALSE(d.port.empty());
    EXPECT_FALSE(el::describePort(d).empty()) << d.port;
  }
}

namespace {

// A WM_DEVICECHANGE port record as the system sends it to a Unicode window.
std::vector<BYTE> portRecord(const wchar_t* name) {
  size_t chars = wcslen(name) + 1;
  std::vector<BYTE> bytes(offsetof(DEV_BROADCAST_PORT_W, dbcp_name) + chars * sizeof(wchar_t));
  auto* port = reinterpret_cast<DEV_BROADCAST_PORT_W*>(bytes.data());
  port->dbcp_size = DWORD(bytes.size());
  port->dbcp_devicetype = DBT_DEVTYP_PORT;
  std::copy(name, name + chars, port->dbcp_name);
  return bytes;
}

}  // namespace

TEST(DeviceNotices, PortArrivalsRemovalsAndChangedDevicesAreNoticedOtherNoticesNot) {
  win32::DeviceNotices notices;
  int seen = 0;
  notices.deliver(DBT_DEVNODES_CHANGED, 0);  // nobody listens yet: no harm
  notices.onChange([&] { ++seen; });
  // Each notice, and whether it counts.
  auto noticed = [&](WPARAM event, LPARAM data) {
    int before = seen;
    notices.deliver(event, data);
    return seen - before;
  };
  auto com3 = portRecord(L"COM3");
  EXPECT_EQ(noticed(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(com3.data())), 1);
  auto cyrillic = portRecord(L"\x041F\x043E\x0440\x0442" L"7");
  EXPECT_EQ(noticed(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(cyrillic.data())), 1);
  EXPECT_EQ(noticed(DBT_DEVNODES_CHANGED, 0), 1);
  // A volume, a query and no record: not about ports.
  DEV_BROADCAST_HDR volume{sizeof volume, DBT_DEVTYP_VOLUME, 0};
  EXPECT_EQ(noticed(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)), 0);
  EXPECT_EQ(noticed(DBT_QUERYCHANGECONFIG, 0), 0);
  EXPECT_EQ(noticed(DBT_DEVICEARRIVAL, 0), 0);
  // A port record too short for a name is still a port's.
  DEV_BROADCAST_HDR bare{sizeof bare, DBT_DEVTYP_PORT, 0};
  EXPECT_EQ(noticed(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&bare)), 1);
}
