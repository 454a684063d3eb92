#include "platform/look.h"

namespace el {

ShownColours shownColours(Color background, Color text, bool highContrast) {
  if (!highContrast) return {text, background};
  // A system colour is already the scheme's; a colour of the program's own
  // gives way to the face of the controls.
  Color face = background.isSystem() ? background : Color::sys(kColorBtnFace);
  return {Color::sys(face.system == kColorWindow ? kColorWindowText : kColorBtnText), face};
}

}  // namespace el
