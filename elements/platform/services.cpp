/*
 * Gives a data resource's bytes up to its first zero byte, or empty text when no such resource is
 * found.
 */
#include "elements/platform/services.h"

#include "elements/value.h"

namespace el {

std::string resourceText(Resources& res, const std::string& name) {
  std::optional<std::string> data = res.find(name, kResourceTypeData);
  return data ? upToZero(std::move(*data)) : std::string();
}

}  // namespace el
