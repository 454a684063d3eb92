#include "app/main_schema.h"

#include "platform/text1251.h"
#include "help/help_window_schema.h"
#include "app/line_search.h"
#include "gauge/gauge_panel_schema.h"
#include "platform/trace.h"

namespace app {

using serial::PortStatus;
using namespace el;

namespace {
MainFormSettings mainWindowSettings() {
  MainFormSettings s;
  s.bounds = {0, 0, 281, 188};
  s.caption = w1251("Прозвонка прошивочного кабеля");
  s.icon = "ICON0";
  return s;
}

// CloseHub's outputs, in firing order.
namespace Close { enum { ClosePort = 1, CloseWindow }; }
// StartHub's outputs, in firing order.
namespace Start { enum { ListPorts = 1, DescribePorts }; }

LedSettings txIndicatorSettings() {
  LedSettings s;
  s.bounds = {113, 12, 40, 15};
  s.lit = Color::hex(0x00FF00);
  s.dark = Color::hex(0x008000);
  s.highlight = Color::hex(0xFFFFFF);
  return s;
}

ButtonSettings button(Rect r, const char* utf8Caption, Value value = {}) {
  return {r, w1251(utf8Caption), std::move(value), {}};
}
ComboBoxSettings portComboBoxSettings() {
  ComboBoxSettings s;
  // 5 px wider than first drawn: two-digit names ("COM12") need 36 px of
  // edit field in MS Sans Serif and 55 px left 32, cutting off the number.
  s.bounds = {45, 9, 60, 21};
  s.items = {};  // starts empty; the port list is filled at start-up
  // Said in the dropped-down list and the tooltip: what to do without a port.
  s.emptyHint = w1251("нет портов — подключите кабель");
  s.options.color = Color::of(Role::Field);
  return s;
}
}  // namespace

MainWindowSchema::MainWindowSchema(Platform& p)
    : platform(p),
      MainWindow(p.ui, mainWindowSettings(), nullptr),
      TxIndicator(p.ui, MainWindow.native(), txIndicatorSettings()),
      CloseButton(p.ui, MainWindow.native(), button({165, 133, 105, 20}, "Закрыть")),
      SearchTxButton(p.ui, MainWindow.native(), button({165, 63, 105, 20}, "Искать TX")),
      TxTimer(p.ui, 800),
      TxPhase(0, 1, 1, 0),
      ReadRequest(),
      TxTickHub(2, 3),
      StopButton(p.ui, MainWindow.native(), button({165, 110, 105, 20}, "Стоп", Value::text("0"))),
      ProbeSend(Value::text("")),
      GaugeTimer(p.ui, 25),
      GaugeCounter(0, 5, 1, 0),
      EchoCompare(IfElse::Equal),
      CloseHub(1, 2),
      GaugePanelHost(3, [this] {
        return std::make_unique<gauge::GaugePanelSchema>(platform, MainWindow.native());
      }),
      StopHub(3, 8),
      GaugeStepHub(2, 2),
      PortLabel(p.ui, MainWindow.native(), {{10, 12, 28, 17}, w1251("Порт"), {}}),
      HelpButton(p.ui, MainWindow.native(), button({165, 39, 105, 20}, "Помощь")),
      HelpWindowHost(3, [this] {
        return std::make_unique<help::HelpWindowSchema>(platform, MainWindow);
      }),
      SearchTxHub(1, 3),
      MismatchHub(2, 3),
      SoundCheckBox(p.ui, MainWindow.native(), {{180, 7, 90, 20}, w1251("Звук TX -- RX"), true}),
      TxSoundGate(2),
      TxSoundCheck(),
      ProbeMemory(Value::text("12345")),
      // Text holders only: both lie outside the window's client area.
      ProbeLabel(p.ui, MainWindow.native(), {{410, 580, 50, 15}, "12345", {}}),
      EchoLabel(p.ui, MainWindow.native(), {{20, 175, 655, 30}, "", {}}),
      TxSound(p.sound, p.resources, "WAVE0", PlaySound::Async),
      RxSound(p.sound, p.resources, "WAVE1", PlaySound::Sync),
      MatchHub(1, 2),
      ReadDelay(p.clock, 200000),
      SerialPort(p.serial, p.ports, el::LineSettings{}),  // the program's line: the defaults
      PortComboBox(p.ui, MainWindow.native(), portComboBoxSettings()),
      OpenHub(3, 1),
      SearchRxButton(p.ui, MainWindow.native(), button({165, 87, 105, 20}, "Искать RX")),
      TxBlockDecoder(),
      TxBlockMemory(Value::text(resourceText(p.resources, "Str2"))),
      RxTimer(p.ui, 80),
      RxPhase(0, 1, 1, 0),
      RxTickHub(1, 3),
      ReadHub(2, 1),
      ReceivedHub(1, 2),
      BlinkHub(2, 1),
      SearchRxHub(1, 4),
      StopTxHub(2, 1),
      StopRxHub(2, 2),
      GaugeZero("0", 2),
      GaugeHub(2, 1),
      RxSoundGate(2),
      RxSoundCheck(),
      TxOnText(w1251("TX включён"), 0),
      RxOnText(w1251("RX включён"), 2),
      TxIdleText(w1251("Искать TX"), 0),
      RxIdleText(w1251("Искать RX"), 0),
      IdleCaptionsHub(1, 2),
      TxCaptionHub(3, 1),
      RxCaptionHub(3, 1),
      ReadCount(Value::integer(100)),
      ReadMismatchHub(1, 2),
      ReadLength(),
      FullReadCheck(IfElse::GreaterOrEqual),
      PortListWatch(p.ui, p.ports, p.portDescriptions),
      StartHub(1, 2),
      TxSentCheck(IfElse::Equal, {}, Value::integer(1)),
      TxSentHub(1, 3),
      TxHeldHub(1, 2),
      TxHeldText(),
      RxSentCheck(IfElse::Equal, {}, Value::integer(1)),
      RxSentHub(1, 2),
      RxHeldHub(1, 2),
      RxHeldText(),
      PortFailureShow(),
      Devices(p.devices) {
  traceMark("main window and its controls");
  TxIndicator.setHint(w1251("индикатор TX"));
  link();
  finish();
}

void MainWindowSchema::link() {
  EL_LINK(CloseButton.onClick, CloseHub, &Hub::in);
  EL_LINK(CloseHub.out(Close::CloseWindow), MainWindow, &MainForm::close);
  linkTxSearch(*this);
  linkRxSearch(*this);
  linkEchoDetection(*this);
  linkStop(*this);
  linkSound(*this);
  EL_LINK(MainWindow.onCreate, StartHub, &Hub::in);
  EL_LINK(StartHub.out(Start::ListPorts), SerialPort, &ComAsync::listPorts);
  EL_LINK(SerialPort.onPortFound, PortComboBox, &ComboBox::addItem);
  // The list follows the system's ports: read again with descriptions once
  // the window has painted after start-up, on the system's device notices
  // and whenever the user opens the list. None of it picks or opens a port.
  EL_LINK(StartHub.out(Start::DescribePorts), PortListWatch, &PortWatch::refreshWhenIdle);
  EL_LINK(PortComboBox.onDropDown, PortListWatch, &PortWatch::refresh);
  EL_LINK(Devices.onNotice, PortListWatch, &PortWatch::noticed);
  EL_LINK(PortListWatch.onList, PortComboBox, &ComboBox::syncItems);
  // A port whose device went away during a search is opened again once
  // it is back: at these notices, or at the search's next write or read.
  EL_LINK(PortListWatch.onChange, SerialPort, &ComAsync::devicesChanged);
  EL_LINK(SerialPort.port, PortComboBox, &ComboBox::selectedText);
  EL_LINK(PortComboBox.onSelect, OpenHub, &Hub::in);  // input 2
  EL_LINK(OpenHub.out(), SerialPort, &ComAsync::open);
  EL_LINK(CloseHub.out(Close::ClosePort), SerialPort, &ComAsync::close);
  // What failed is shown on the "Порт" label and the port box; while
  // nothing has, the box's tooltip describes the selected port.
  EL_LINK(PortFailureShow.onColor, PortLabel, &Label::setTextColor);
  EL_LINK(PortFailureShow.onLabelTip, PortLabel, &Control::setTooltip);
  EL_LINK(PortFailureShow.onBoxTip, PortComboBox, &Control::setTooltip);
  EL_LINK(PortComboBox.onSelectedNote, PortFailureShow, &PortStatus::describe);
  EL_LINK(SerialPort.onFailure, PortFailureShow, &PortStatus::showFailure);
  EL_LINK(SerialPort.onOpened, PortFailureShow, &PortStatus::clearFailure);
  // A search whose timer will not start would never tick, silently.
  EL_LINK(TxTimer.onStart, PortFailureShow, &PortStatus::timerStarted);
  EL_LINK(RxTimer.onStart, PortFailureShow, &PortStatus::timerStarted);
  EL_LINK(GaugeTimer.onStart, PortFailureShow, &PortStatus::timerStarted);
  EL_LINK(HelpButton.onClick, HelpWindowHost, &MultiElement::work, 0);
}

void MainWindowSchema::finish() {
  // Windowed instances in creation order get their tooltips; the hosts
  // build their child schemas at their turn.
  MainWindow.finish();
  TxIndicator.finish();
  CloseButton.finish();
  SearchTxButton.finish();
  StopButton.finish();
  GaugePanelHost.createChild();
  traceMark("gauge panel");
  PortLabel.finish();
  HelpButton.finish();
  HelpWindowHost.createChild();  // enters HelpForm in the start-up list
  traceMark("help window");
  SoundCheckBox.finish();
  ProbeLabel.finish();
  EchoLabel.finish();
  PortComboBox.finish();  // also loads its initial list, which is empty
  SearchRxButton.finish();
  // The keyboard follows the screen, not the creation order: the port box,
  // then the right-hand column top to bottom. Esc is Стоп.
  MainWindow.setKeyboard({&PortComboBox, &SoundCheckBox, &HelpButton, &SearchTxButton, &SearchRxButton,
                          &StopButton, &CloseButton},
                         &StopButton);
}

void MainWindowSchema::startup() {
  setEventsOn(true);
  traceMark("events on");
  for (MainForm* f : std::vector<MainForm*>(startupList())) f->startup();
  startupList().clear();
  // The box's tooltip from the start, also when the list could not be read
  // and no refresh has described it: an empty list's says what to do.
  PortFailureShow.describe(PortComboBox.selectedNote());
  // The first key goes where the work starts: the port to pick, or with
  // no port to pick a search, whose button then says why nothing is sent.
  // Never "Закрыть", which an Enter would press.
  if (PortComboBox.empty())
    MainWindow.focus(SearchTxButton);
  else
    MainWindow.focus(PortComboBox);
}

}  // namespace app
