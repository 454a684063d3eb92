#include "platform/linux/linux_fonts.h"

#include "platform/scale.h"

namespace lnx {

// The layout's pixels, not the screen's inches: at factor 1 a font is as
// high as at 96 DPI on Windows, whatever resolution the screen reports.
int fontPixels(const el::Font& font, double display) { return el::fontPixelsAt(font.points, display); }

PangoFontDescription* fontDescription(const el::Font& font, double display, int enlarge) {
  PangoFontDescription* d = pango_font_description_from_string(kFontFamilies);
  // An absolute size is the em height in pixels, as a negative height asks the GDI.
  pango_font_description_set_absolute_size(d, double(fontPixels(font, display) * enlarge) * PANGO_SCALE);
  return d;
}

std::string cssFont(const el::Font& font, double display, bool bold) {
  std::string families;
  // Each family quoted for CSS.
  std::string list = kFontFamilies;
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (!families.empty()) families += ", ";
    families += name == "sans-serif" ? name : "\"" + name + "\"";
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return std::string("font: ") + (bold ? "bold " : "") + std::to_string(fontPixels(font, display)) + "px " + families + ";";
}

}  // namespace lnx
