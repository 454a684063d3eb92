/*
 * Reads a data resource as text up to its first zero byte, or whole if it has none.
 */
#include "platform/services.h"

namespace el {

std::string resourceText(Resources& res, const std::string& name) {
  std::optional<std::string> data = res.find(name, kResourceTypeData);
  if (!data) return {};
  return data->substr(0, data->find('\0'));
}

}  // namespace el
