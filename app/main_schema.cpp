#include "app/main_schema.h"

#include "elements/text1251.h"
#include "gauge/gauge_panel_schema.h"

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
      GaugePanelHost(3, [this] {
        return std::make_unique<gauge::TClassChildPanel_E1E454>(platform, MainWindow.native());
      }),
      HelpButton(p.ui, MainWindow.native(), {{165, 39, 105, 20}, w1251("Помощь"), {}, {}}) {
  link();
  finish();
}

void TClassMainForm_E2D508::link() {
  el::link(CloseButton.onClick, CloseHub, &Hub::in);
  el::link(CloseHub.out(2), MainWindow, &MainForm::close);
}

void TClassMainForm_E2D508::finish() {
  // Windowed instances in creation order get their tooltips; the hosts
  // build their child schemas at their turn.
  MainWindow.finish();
  CloseButton.finish();
  GaugePanelHost.createChild();  // between StopButton and PortLabel
  HelpButton.finish();
  MainWindow.enableTabNavigation();
}

void TClassMainForm_E2D508::startup() {
  MainWindow.showApplication();
  setEventsOn(true);
  for (MainForm* f : std::vector<MainForm*>(startupList())) f->startup();
  startupList().clear();
}

}  // namespace app
