#include "elements/platform/services.h"

namespace el {

std::string resourceText(Resources& res, const std::string& name) {
  std::optional<std::string> data = res.find(name, kResourceTypeData);
  if (!data) return {};
  size_t z = data->find('\0');
  return z == std::string::npos ? *data : data->substr(0, z);
}

}  // namespace el
