// The main window's schema: every element instance of the main window, in
// creation order (members are built in declaration order and destroyed in
// reverse, which is exactly the schema's creation and teardown order).
#pragma once
#include "elements/Button.h"
#include "elements/ComAsync.h"
#include "elements/ComboBox.h"
#include "elements/Hub.h"
#include "elements/Label.h"
#include "elements/MainForm.h"
#include "elements/platform/platform.h"
#include "serial/port_status.h"

namespace app {

using namespace el;

class TClassMainForm_E2D508 {
 public:
  explicit TClassMainForm_E2D508(Platform& p);

  Platform& platform;

  MainForm MainWindow;           // 1
  Button CloseButton;            // 3
  Hub CloseHub;                  // 14
  Label PortLabel;               // 18
  Button HelpButton;             // 19
  ComAsync SerialPort;           // 33
  ComboBox PortComboBox;         // 34
  Hub OpenHub;                   // 35

  // Start-up: taskbar entry, events on, the start-up list, then emptied.
  void startup();

  // Not an instance: shows the serial channel's failures on PortLabel and
  // PortComboBox.
  serial::PortStatus portStatus{PortLabel.native(), PortComboBox.native()};

 private:
  void link();
  void finish();
};

}  // namespace app
