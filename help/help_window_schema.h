// The help window's schema: the wiring picture, its caption, the help text
// and the exit button on a form owned by the main window. It is built once,
// hidden, and lives until the main schema is destroyed.
#pragma once
#include "elements/Button.h"
#include "elements/EditMulti.h"
#include "elements/Hub.h"
#include "elements/Image.h"
#include "elements/Label.h"
#include "elements/MainForm.h"
#include "elements/MultiElement.h"
#include "platform/platform.h"

namespace help {

using namespace el;

class HelpWindowSchema : public ChildSchema {
 public:
  HelpWindowSchema(Platform& p, MainForm& owner);
  EditMulti& boundary() override { return HelpPorts; }

  // Members in creation order; destroyed in reverse.
  MainForm HelpForm;       // 1
  EditMulti HelpPorts;     // 2
  Image Picture;           // 3
  Label FigureLabel;       // 4
  Label HelpTextLabel;     // 5
  Button ExitButton;       // 6
  Hub ExitHub;             // 7

 private:
  void link();
  void finish();
};

}  // namespace help
