// The colours a control shows its text and background in: its own, except
// under the system's high-contrast mode, where the system's colours for its
// kind stand in for all of them, so that no colour of the program undoes the
// user's choice of a readable scheme.
#pragma once
#include "platform/geometry.h"

namespace el {

struct ShownColours {
  Color text, background;
};

ShownColours shownColours(Color background, Color text, bool highContrast);

}  // namespace el
