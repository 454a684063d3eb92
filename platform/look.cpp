#include "platform/look.h"

namespace el {

ShownColours shownColours(Color background, Color text, bool highContrast) {
  if (!highContrast) return {text, background};
  // A role's colour is already the scheme's; a colour of the program's own
  // gives way to the face of the controls.
  Color face = background.isRole() ? background : Color::of(Role::Face);
  return {Color::of(face.role == Role::Field ? Role::FieldText : Role::FaceText), face};
}

}  // namespace el
