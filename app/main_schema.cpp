#include "app/main_schema.h"

#include "elements/text1251.h"
#include "help/help_window_schema.h"

namespace app {

namespace {
MainFormSettings mainWindowSettings() {
  MainFormSettings s;
  s.bounds = {0, 0, 281, 188};
  s.caption = w1251("Прозвонка прошивочного кабеля");
  s.icon = "ICON0";
  return s;
}
}  // namespace

TClassMainForm_E2D508::TClassMainForm_E2D508(Platform& p)
    : platform(p),
      MainWindow(p.ui, mainWindowSettings(), nullptr),
      CloseButton(p.ui, MainWindow.native(), {{165, 133, 105, 20}, w1251("Закрыть"), {}, {}}),
      CloseHub(1, 2),
      HelpButton(p.ui, MainWindow.native(), {{165, 39, 105, 20}, w1251("Помощь"), {}, {}}),
      HelpWindowHost(3, [this] {
        return std::make_unique<help::TClassChildForm_E2E770>(platform, MainWindow);
      }) {
  link();
  finish();
}

void TClassMainForm_E2D508::link() {
  el::link(CloseButton.onClick, CloseHub, &Hub::in);
  el::link(CloseHub.out(2), MainWindow, &MainForm::close);
  el::link(HelpButton.onClick, HelpWindowHost, &MultiElement::work, 0);
}

void TClassMainForm_E2D508::finish() {
  // Windowed instances in creation order get their tooltips; the hosts
  // build their child schemas at their turn.
  MainWindow.finish();
  CloseButton.finish();
  HelpButton.finish();
  HelpWindowHost.createChild();  // enters HelpForm in the start-up list
  // SoundCheckBox's turn comes here.
  MainWindow.enableTabNavigation();
}

void TClassMainForm_E2D508::startup() {
  MainWindow.showApplication();
  setEventsOn(true);
  for (MainForm* f : std::vector<MainForm*>(startupList())) f->startup();
  startupList().clear();
}

}  // namespace app
