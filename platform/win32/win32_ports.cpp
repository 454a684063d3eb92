// Port descriptions through SetupAPI and the device-change notices. Texts
// cross through the one Windows-1251 conversion, like every text here.
#include "platform/win32/win32_ports.h"

#include <windows.h>
#include <initguid.h>  // GUID_DEVCLASS_PORTS defined here, not looked for in a library
#include <dbt.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/win32/win32_library.h"
#include "platform/win32/win32_text.h"

namespace win32 {

namespace {

// Whether text ends with tail, letters in either case.
bool endsWithAnyCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && el::sameNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// Where the four hex digits after key ("VID_") begin in the upper-cased
// ids[from, to); npos when absent.
size_t hexAfter(const std::string& ids, size_t from, size_t to, const char* key) {
  size_t at = ids.find(key, from);
  if (at == std::string::npos || at + 8 > to) return std::string::npos;
  for (size_t i = at + 4; i < at + 8; ++i)
    if (el::hexDigitValue(ids[i]) < 0) return std::string::npos;
  return at + 4;
}

// setupapi.dll, loaded at the first read of the descriptions rather than
// with the program: they are read once the window has painted. A function
// it lacks leaves the descriptions empty.
struct SetupApi {
  decltype(&SetupDiGetClassDevsW) getClassDevs = nullptr;
  decltype(&SetupDiEnumDeviceInfo) enumDeviceInfo = nullptr;
  decltype(&SetupDiGetDeviceRegistryPropertyW) getProperty = nullptr;
  decltype(&SetupDiOpenDevRegKey) openDevRegKey = nullptr;
  decltype(&SetupDiDestroyDeviceInfoList) destroyList = nullptr;
  bool complete() const { return getClassDevs && enumDeviceInfo && getProperty && openDevRegKey && destroyList; }
};

const SetupApi& setupApi() {
  return loadOnce<SetupApi>(L"setupapi.dll", [](HMODULE m, SetupApi& api) {
    findFunction(m, "SetupDiGetClassDevsW", api.getClassDevs);
    findFunction(m, "SetupDiEnumDeviceInfo", api.enumDeviceInfo);
    findFunction(m, "SetupDiGetDeviceRegistryPropertyW", api.getProperty);
    findFunction(m, "SetupDiOpenDevRegKey", api.openDevRegKey);
    findFunction(m, "SetupDiDestroyDeviceInfoList", api.destroyList);
  });
}

// A text property of one device; "" when it has none. A list (REG_MULTI_SZ)
// keeps its zero separators.
std::string property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD which) {
  DWORD type = 0, size = 0;
  setupApi().getProperty(set, &device, which, &type, nullptr, 0, &size);
  if (size < sizeof(wchar_t) || size > 65536) return {};
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  if (!setupApi().getProperty(set, &device, which, &type,
                                         reinterpret_cast<BYTE*>(buffer.data()), size, nullptr))
    return {};
  if (type != REG_SZ && type != REG_MULTI_SZ) return {};
  size_t n = size / sizeof(wchar_t);
  while (n > 0 && buffer[n - 1] == L'\0' && type == REG_SZ) --n;
  return from1251Wide(buffer.data(), n);
}

// The port name the device's own key gives, e.g. "COM3"; "" when none.
std::string portNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = setupApi().openDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  wchar_t name[64] = L"";
  DWORD type = 0, size = sizeof name - sizeof(wchar_t);
  LONG r = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return {};
  size_t n = size / sizeof(wchar_t);
  while (n > 0 && name[n - 1] == L'\0') --n;
  return from1251Wide(name, n);
}

class SetupApiPortDescriptions : public el::PortDescriptions {
 public:
  el::PortDescriptionList describe() override {
    el::PortDescriptionList out;
    const SetupApi& api = setupApi();
    if (!api.complete()) return out;
    HDEVINFO set = api.getClassDevs(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return out;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; api.enumDeviceInfo(set, i, &device); ++i) {
      std::string port = portNameOf(set, device);
      if (port.empty()) continue;  // a printer port's parent and the like
      el::PortDescription d = describePort(port, property(set, device, SPDRP_FRIENDLYNAME),
                                           property(set, device, SPDRP_DEVICEDESC),
                                           property(set, device, SPDRP_HARDWAREID));
      if (!d.empty()) out.push_back(d);
    }
    api.destroyList(set);
    return out;
  }
};

}  // namespace

std::unique_ptr<el::PortDescriptions> makeWin32PortDescriptions() {
  return std::make_unique<SetupApiPortDescriptions>();
}

el::PortDescription describePort(const std::string& port, const std::string& friendlyName,
                                 const std::string& deviceDescription, const std::string& hardwareIds) {
  el::PortDescription d{port, friendlyName, "", ""};
  std::string suffix = " (" + port + ")";
  if (endsWithAnyCase(d.product, suffix)) d.product.resize(d.product.size() - suffix.size());
  if (d.product.empty()) d.product = deviceDescription;
  // The ids come most specific first: the first with both numbers counts.
  std::string ids = el::asciiUpper(hardwareIds);
  for (size_t at = 0; at < ids.size();) {
    size_t end = std::min(ids.find('\0', at), ids.size());
    size_t vid = hexAfter(ids, at, end, "VID_"), pid = hexAfter(ids, at, end, "PID_");
    if (vid != std::string::npos && pid != std::string::npos) {
      d.vendorId = ids.substr(vid, 4);
      d.productId = ids.substr(pid, 4);
      break;
    }
    at = end + 1;
  }
  return d;
}

void DeviceNotices::deliver(WPARAM event, LPARAM data) {
  if (anyNotice_) anyNotice_();
  if (!handler_) return;
  auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  bool port = (event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && header &&
              header->dbch_devicetype == DBT_DEVTYP_PORT;
  if (event != DBT_DEVNODES_CHANGED && !port) return;
  auto handler = handler_;  // the handler may replace itself
  handler();
}

}  // namespace win32
