// Plain value types shared by the platform interfaces and the element kinds.
#pragma once
#include <cstdint>
#include <string>

namespace el {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

struct Size {
  int width = 0, height = 0;
};

// An RGB colour, or one of the system's colours by its index (the toolkit
// resolves those, so the portable code never needs the system's palette).
struct Color {
  uint8_t r = 0, g = 0, b = 0;
  int system = -1;  // a COLOR_* index, or -1 for plain RGB

  static constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b, -1}; }
  static constexpr Color hex(uint32_t rrggbb) {
    return Color{uint8_t(rrggbb >> 16), uint8_t(rrggbb >> 8), uint8_t(rrggbb), -1};
  }
  static constexpr Color sys(int index) { return Color{0, 0, 0, index}; }
  bool isSystem() const { return system >= 0; }
  uint32_t toHex() const { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
  bool operator==(const Color& o) const {
    return system == o.system && (system >= 0 || (r == o.r && g == o.g && b == o.b));
  }
};

// The system colour indices this program uses (same numbers as Windows').
constexpr int kColorWindow = 5;
constexpr int kColorWindowText = 8;
constexpr int kColorBtnFace = 15;
constexpr int kColorBtnText = 18;

struct Font {
  std::string name = "MS Sans Serif";
  int points = 8;
};

// Character height in pixels for a point size: (points * dpi + 36) div 72.
inline int fontHeightPixels(int points, int dpiY) { return (points * dpiY + 36) / 72; }

}  // namespace el
