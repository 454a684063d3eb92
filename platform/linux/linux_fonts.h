// The fonts the program names are Windows fonts ("MS Sans Serif", "Tahoma");
// each is drawn with an installed sans-serif face of the same character
// height in pixels, so the texts keep to the Windows layout.
#pragma once
#include <pango/pango.h>

#include <string>

#include "platform/geometry.h"

namespace lnx {

// Liberation Sans has Arial's widths, the nearest of the free faces to
// the Windows sans-serif fonts; DejaVu Sans stands in where it is missing.
constexpr const char* kFontFamilies = "Liberation Sans, DejaVu Sans, sans-serif";

// The character height on a display of this scale factor.
int fontPixels(const el::Font& font, double display = 1);
// At the display's factor, then `enlarge` times that. The caller frees it
// (pango_font_description_free).
PangoFontDescription* fontDescription(const el::Font& font, double display = 1, int enlarge = 1);
// A CSS font declaration, e.g. `font: 11px "Liberation Sans", ...;`.
std::string cssFont(const el::Font& font, double display = 1, bool bold = false);

}  // namespace lnx
