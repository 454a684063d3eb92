// The port list: the values of a key under HKEY_LOCAL_MACHINE (the system's
// serial ports are in HARDWARE\DEVICEMAP\SERIALCOMM) in enumeration order,
// each value's name, type and data, and the port names among them. Texts
// come back as Windows-1251, like every text of the program.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/com_ports.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_serial.h"

namespace win32 {

namespace {

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A value that cannot be read comes back with no type and no data.
RegistryValue read(HKEY key, const wchar_t* name, DWORD length) {
  RegistryValue v;
  v.name = from1251Wide(name, length);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return v;
  std::vector<BYTE> data(size);
  if (size && RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return v;
  v.type = type;
  if (isText(type))
    v.data = from1251Wide(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
  else
    v.data.assign(reinterpret_cast<const char*>(data.data()), size);
  return v;
}

class Win32PortList : public el::PortList {
 public:
  explicit Win32PortList(std::string path) : path_(std::move(path)) {}
  std::optional<std::vector<std::string>> names() override {
    auto values = registryValues(path_);
    if (!values) return std::nullopt;
    return portNamesFrom(*values);
  }

 private:
  std::string path_;
};

}  // namespace

std::optional<std::vector<RegistryValue>> registryValues(const std::string& localMachineKey) {
  HKEY key = nullptr;
  LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide1251(localMachineKey).c_str(), 0, KEY_READ, &key);
  // Windows removes the key with the last serial port: no key, no ports.
  // A key that is there but cannot be read says nothing of the ports.
  if (opened == ERROR_FILE_NOT_FOUND) return std::vector<RegistryValue>{};
  if (opened != ERROR_SUCCESS) return std::nullopt;
  DWORD count = 0, longestName = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       &longestName, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return std::nullopt;
  }
  std::vector<RegistryValue> values;
  std::vector<wchar_t> name(longestName + 1);
  for (DWORD i = 0; i < count; ++i) {
    DWORD len = static_cast<DWORD>(name.size());
    if (RegEnumValueW(key, i, name.data(), &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    values.push_back(read(key, name.data(), len));
  }
  RegCloseKey(key);
  return values;
}

std::vector<std::string> portNamesFrom(const std::vector<RegistryValue>& values) {
  std::vector<std::string> names;
  for (const RegistryValue& v : values) {
    std::string name = v.type == REG_SZ ? el::portNameFrom(v.data) : std::string();
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::unique_ptr<el::PortList> makePortList() { return makePortList("HARDWARE\\DEVICEMAP\\SERIALCOMM"); }

std::unique_ptr<el::PortList> makePortList(const std::string& localMachineKey) {
  return std::make_unique<Win32PortList>(localMachineKey);
}

}  // namespace win32
