/*
 * Compares port names without case and builds each port's one-line description: the product plus
 * upper-cased USB ids, cleaned of control characters, end blanks and excess length.
 */
#include "serial/port_names.h"

#include "platform/ascii.h"

namespace el {

bool samePortName(const std::string& a, const std::string& b) { return sameNoCase(a, b); }

std::string describePort(const PortDescription& d) {
  std::string text = d.product;
  // Without a product the ids stand alone, with no leading blank.
  if (!d.vendorId.empty() && !d.productId.empty())
    text += (text.empty() ? "(USB " : " (USB ") + asciiUpper(d.vendorId) + ":" + asciiUpper(d.productId) + ")";
  return cleanDescription(text);
}

std::string cleanDescription(const std::string& raw) {
  std::string s;
  for (char c : raw) {
    if (c == '\0') break;
    s += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  }
  size_t first = s.find_first_not_of(' ');
  // An empty text, one of blanks only, or one starting with a zero byte gives the empty text,
  // which PortWatch treats as no description.
  if (first == std::string::npos) return {};
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  // A 130-character text becomes its first 97 characters and "...", 100 in all.
  if (s.size() > kDescriptionLength) s = s.substr(0, kDescriptionLength - 3) + "...";
  return s;
}

}  // namespace el
