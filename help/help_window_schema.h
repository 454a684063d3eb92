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

class HelpWindowSchema : public el::ChildSchema {
 public:
  HelpWindowSchema(el::Platform& p, el::MainForm& owner);
  el::EditMulti& boundary() override { return HelpPorts; }

  // Members in creation order; destroyed in reverse.
  el::MainForm HelpForm;    // 1
  el::EditMulti HelpPorts;  // 2
  el::Image Picture;        // 3
  el::Label FigureLabel;    // 4
  el::Label HelpTextLabel;  // 5
  el::Button ExitButton;    // 6
  el::Hub ExitHub;          // 7

 private:
  void link();
  void finish();
};

}  // namespace help
