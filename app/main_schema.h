// The main window's schema: every element instance of the main window, in
// creation order (members are built in declaration order and destroyed in
// reverse, which is exactly the schema's creation and teardown order).
#pragma once
#include "elements/Button.h"
#include "elements/CheckBox.h"
#include "elements/ComboBox.h"
#include "elements/Counter.h"
#include "elements/DoData.h"
#include "elements/FormatStr.h"
#include "elements/Hub.h"
#include "elements/IfElse.h"
#include "elements/IndexToChannel.h"
#include "elements/LED.h"
#include "elements/Label.h"
#include "elements/MainForm.h"
#include "elements/Memory.h"
#include "elements/MultiElement.h"
#include "elements/PlaySound.h"
#include "elements/Sleep.h"
#include "elements/Stream2Hex.h"
#include "elements/TextLength.h"
#include "elements/Timer.h"
#include "platform/platform.h"
#include "serial/ComAsync.h"
#include "serial/DeviceNotices.h"
#include "serial/PortWatch.h"
#include "serial/PortStatus.h"
#include "serial/port_status.h"

namespace app {

using namespace el;

class MainWindowSchema {
 public:
  explicit MainWindowSchema(Platform& p);

  Platform& platform;

  MainForm MainWindow;           // 1
  LED TxIndicator;               // 2
  Button CloseButton;            // 3
  Button SearchTxButton;         // 4
  Timer TxTimer;                 // 5
  Counter TxPhase;               // 6
  DoData ReadRequest;            // 7
  Hub TxTickHub;                 // 8
  Button StopButton;             // 9
  DoData ProbeSend;              // 10
  Timer GaugeTimer;              // 11
  Counter GaugeCounter;          // 12
  IfElse EchoCompare;            // 13
  Hub CloseHub;                  // 14
  MultiElement GaugePanelHost;   // 15, hosts the gauge panel schema
  Hub StopHub;                   // 16
  Hub GaugeStepHub;              // 17
  Label PortLabel;               // 18
  Button HelpButton;             // 19
  MultiElement HelpWindowHost;   // 20
  Hub SearchTxHub;               // 21
  Hub MismatchHub;               // 22
  CheckBox SoundCheckBox;        // 23
  IndexToChannel TxSoundGate;    // 24
  DoData TxSoundCheck;           // 25
  Memory ProbeMemory;            // 26
  Label ProbeLabel;              // 27
  Label EchoLabel;               // 28
  PlaySound TxSound;             // 29
  PlaySound RxSound;             // 30
  Hub MatchHub;                  // 31
  Sleep ReadDelay;               // 32
  ComAsync SerialPort;           // 33
  ComboBox PortComboBox;         // 34
  Hub OpenHub;                   // 35
  Button SearchRxButton;         // 36
  Stream2Hex TxBlockDecoder;     // 37
  Memory TxBlockMemory;          // 38
  Timer RxTimer;                 // 39
  Counter RxPhase;               // 40
  Hub RxTickHub;                 // 41
  Hub ReadHub;                   // 42
  Hub ReceivedHub;               // 43
  Hub BlinkHub;                  // 44
  Hub SearchRxHub;               // 45
  Hub StopTxHub;                 // 46
  Hub StopRxHub;                 // 47
  FormatStr GaugeZero;           // 48
  Hub GaugeHub;                  // 49
  IndexToChannel RxSoundGate;    // 50
  DoData RxSoundCheck;           // 51
  FormatStr TxOnText;            // 52
  FormatStr RxOnText;            // 53
  FormatStr TxIdleText;          // 54
  FormatStr RxIdleText;          // 55
  Hub IdleCaptionsHub;           // 56
  Hub TxCaptionHub;              // 57
  Hub RxCaptionHub;              // 58
  Memory ReadCount;              // 59, the most one read asks for
  Hub ReadMismatchHub;           // 60
  TextLength ReadLength;         // 61
  IfElse FullReadCheck;          // 62
  PortWatch PortListWatch;       // 63
  Hub StartHub;                  // 64
  IfElse TxSentCheck;            // 65, did the tick's block go out?
  Hub TxSentHub;                 // 66
  Hub TxHeldHub;                 // 67
  DoData TxHeldText;             // 68
  IfElse RxSentCheck;            // 69, did the tick's probe go out?
  Hub RxSentHub;                 // 70
  Hub RxHeldHub;                 // 71
  DoData RxHeldText;             // 72
  // Shows the serial channel's failures, and a search timer's, on PortLabel
  // and PortComboBox, and otherwise the selected port's description.
  serial::PortStatus PortFailureShow;  // 73
  DeviceNotices Devices;         // 74, the system's device notices

  // Start-up: events on, the start-up list, then emptied;
  // then the port box's tooltip and the initial focus.
  void startup();

  // Not an instance: the word a search's button shows while nothing goes out.
  serial::HeldCaption heldCaption{SerialPort};

 private:
  void link();
  void finish();
};

}  // namespace app
