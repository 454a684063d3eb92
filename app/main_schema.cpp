#include "app/main_schema.h"

#include "elements/text1251.h"
#include "serial/line_settings.h"

namespace app {

namespace {
MainFormSettings mainWindowSettings() {
  MainFormSettings s;
  s.bounds = {0, 0, 281, 188};
  s.caption = w1251("Прозвонка прошивочного кабеля");
  s.icon = "ICON0";
  return s;
}

ComboBoxSettings portComboBoxSettings() {
  ComboBoxSettings s;
  s.bounds = {45, 9, 55, 21};
  s.items = {};  // starts empty; the port list is filled at start-up
  s.options.color = Color::sys(kColorWindow);
  return s;
}
}  // namespace

TClassMainForm_E2D508::TClassMainForm_E2D508(Platform& p)
    : platform(p),
      MainWindow(p.ui, mainWindowSettings(), nullptr),
      CloseButton(p.ui, MainWindow.native(), {{165, 133, 105, 20}, w1251("Закрыть"), {}, {}}),
      CloseHub(1, 2),
      PortLabel(p.ui, MainWindow.native(), {{10, 12, 28, 17}, w1251("Порт"), {}}),
      HelpButton(p.ui, MainWindow.native(), {{165, 39, 105, 20}, w1251("Помощь"), {}, {}}),
      SerialPort(p.serial, p.registry, serial::lineSettings()),
      PortComboBox(p.ui, MainWindow.native(), portComboBoxSettings()),
      OpenHub(3, 1) {
  link();
  finish();
}

void TClassMainForm_E2D508::link() {
  el::link(CloseButton.onClick, CloseHub, &Hub::in);
  el::link(CloseHub.out(2), MainWindow, &MainForm::close);
  el::link(MainWindow.onCreate, SerialPort, &ComAsync::listPorts);
  el::link(SerialPort.onPortFound, PortComboBox, &ComboBox::addItem);
  el::link(SerialPort.port, PortComboBox, &ComboBox::selectedText);
  el::link(PortComboBox.onSelect, OpenHub, &Hub::in);  // input 2
  el::link(OpenHub.out(1), SerialPort, &ComAsync::open);
  el::link(CloseHub.out(1), SerialPort, &ComAsync::close);
  SerialPort.onFailure = [this](const PortFailure& f) {
    portStatus.show(serial::failureText(f, platform.serial.errorText(f.error)));
  };
  SerialPort.onOpened = [this] { portStatus.clear(); };
}

void TClassMainForm_E2D508::finish() {
  // Windowed instances in creation order get their tooltips; the hosts
  // build their child schemas at their turn.
  MainWindow.finish();
  CloseButton.finish();
  PortLabel.finish();
  HelpButton.finish();
  PortComboBox.finish();  // also loads its initial list, which is empty
  MainWindow.enableTabNavigation();
}

void TClassMainForm_E2D508::startup() {
  MainWindow.showApplication();
  setEventsOn(true);
  for (MainForm* f : std::vector<MainForm*>(startupList())) f->startup();
  startupList().clear();
}

}  // namespace app
