// The main window's schema: every element instance of the main window, in
// creation order (members are built in declaration order and destroyed in
// reverse, which is exactly the schema's creation and teardown order).
#pragma once
#include "elements/Button.h"
#include "elements/Hub.h"
#include "elements/Label.h"
#include "elements/MainForm.h"
#include "elements/MultiElement.h"
#include "elements/platform/platform.h"

namespace app {

using namespace el;

class TClassMainForm_E2D508 {
 public:
  explicit TClassMainForm_E2D508(Platform& p);

  Platform& platform;

  MainForm MainWindow;           // 1
  Button CloseButton;            // 3
  Hub CloseHub;                  // 14
  MultiElement GaugePanelHost;   // 15, hosts the gauge panel schema
  Button HelpButton;             // 19

  // Start-up: taskbar entry, events on, the start-up list, then emptied.
  void startup();

 private:
  void link();
  void finish();
};

}  // namespace app
