// Plain value types shared by the platform interfaces and the element kinds.
#pragma once
#include <cstdint>
#include <cstdlib>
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

// The colours of the system's scheme the program draws with, by their role:
// a control's face and its text, an input field and its text, and the
// raised frame's shadow, highlight and outer line.
enum class Role : uint8_t { NoRole, Face, FaceText, Field, FieldText, Shadow, Highlight, Frame };

// An RGB colour, or the system's colour of a role (the toolkit resolves
// those, so the portable code never needs the system's palette).
struct Color {
  uint8_t r = 0, g = 0, b = 0;
  Role role = Role::NoRole;

  static constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b, Role::NoRole}; }
  static constexpr Color hex(uint32_t rrggbb) {
    return Color{uint8_t(rrggbb >> 16), uint8_t(rrggbb >> 8), uint8_t(rrggbb), Role::NoRole};
  }
  static constexpr Color of(Role role) { return Color{0, 0, 0, role}; }
  bool isRole() const { return role != Role::NoRole; }
  uint32_t toHex() const { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
  bool operator==(const Color& o) const {
    return role == o.role && (isRole() || (r == o.r && g == o.g && b == o.b));
  }
};

struct Font {
  std::string name = "MS Sans Serif";
  int points = 8;
};

// Character height in pixels for a point size: (points * dpi + 36) div 72.
inline int fontHeightPixels(int points, int dpiY) { return (points * dpiY + 36) / 72; }

// The points a one-pixel pen sets from (x1, y1) towards (x2, y2), as the
// GDI draws it: Bresenham's line, the end point left out.
template <class Put>
void forEachLinePoint(int x1, int y1, int x2, int y2, Put put) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  while (x1 != x2 || y1 != y2) {
    put(x1, y1);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace el
