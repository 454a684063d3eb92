// The rules behind the Linux port list and descriptions, apart from the
// system calls so the tests can check them on their own.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/linux/linux_serial.h"
#include "platform/serial_port.h"

namespace lnx {

// "ttyS2" before "ttyS10": runs of digits compare as numbers.
bool naturalLess(const std::string& a, const std::string& b);
// The order of found devices: ttyUSB*, then ttyACM*, then the others, each
// group in natural order.
bool listedBefore(const std::string& a, const std::string& b);

// A /dev name of the kinds the list looks for: ttyUSB, ttyACM or ttyS and a number.
bool isScannedName(const std::string& name);

// Short names for the extra paths, in their order, each path once (relative
// paths made absolute against `cwd`). A path is named after its last part
// ("/tmp/pairA" is "pairA"), in Windows-1251 with control characters as '?';
// it takes its whole path as its name instead when the last part is too
// short for the program's name rule (3 characters or fewer), already taken,
// or looks like a device of `devRoot` that it is not, so it can never be
// mistaken for one, whatever devices come and go.
std::vector<PortDirectory::Port> extraPorts(const std::vector<std::string>& paths,
                                            const std::string& devRoot, const std::string& cwd);

// A device's product and USB ids from its udev properties
// (ID_MODEL_FROM_DATABASE, ID_MODEL_ENC, ID_MODEL, ID_SERIAL, ID_VENDOR_ID,
// ID_MODEL_ID) and its USB parent's attributes (product, idVendor,
// idProduct); the product in UTF-8, the port left empty.
el::PortDescription describeDevice(const std::map<std::string, std::string>& props);
// What a /dev/serial/by-id link's name tells:
// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" is "FTDI FT232R USB UART A50285BI".
std::string describeByIdLink(const std::string& linkName);
// Whether a udev notice of this action can change the ports.
bool changesPorts(const std::string& action);

}  // namespace lnx
