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

class MainWindowSchema {
 public:
  explicit MainWindowSchema(el::Platform& p);

  el::Platform& platform;

  el::MainForm MainWindow;       // 1
  el::LED TxIndicator;           // 2
  el::Button CloseButton;        // 3
  el::Button SearchTxButton;     // 4
  el::Timer TxTimer;             // 5
  el::Counter TxPhase;           // 6
  el::DoData ReadRequest;        // 7
  el::Hub TxTickHub;             // 8
  el::Button StopButton;         // 9
  el::DoData ProbeSend;          // 10
  el::Timer GaugeTimer;          // 11
  el::Counter GaugeCounter;      // 12
  el::IfElse EchoCompare;        // 13
  el::Hub CloseHub;              // 14
  el::MultiElement GaugePanelHost;// 15, hosts the gauge panel schema
  el::Hub StopHub;               // 16
  el::Hub GaugeStepHub;          // 17
  el::Label PortLabel;           // 18
  el::Button HelpButton;         // 19
  el::MultiElement HelpWindowHost;// 20
  el::Hub SearchTxHub;           // 21
  el::Hub MismatchHub;           // 22
  el::CheckBox SoundCheckBox;    // 23
  el::IndexToChannel TxSoundGate;// 24
  el::DoData TxSoundCheck;       // 25
  el::Memory ProbeMemory;        // 26
  el::Label ProbeLabel;          // 27
  el::Label EchoLabel;           // 28
  el::PlaySound TxSound;         // 29
  el::PlaySound RxSound;         // 30
  el::Hub MatchHub;              // 31
  el::Sleep ReadDelay;           // 32
  el::ComAsync SerialPort;       // 33
  el::ComboBox PortComboBox;     // 34
  el::Hub OpenHub;               // 35
  el::Button SearchRxButton;     // 36
  el::Stream2Hex TxBlockDecoder; // 37
  el::Memory TxBlockMemory;      // 38
  el::Timer RxTimer;             // 39
  el::Counter RxPhase;           // 40
  el::Hub RxTickHub;             // 41
  el::Hub ReadHub;               // 42
  el::Hub ReceivedHub;           // 43
  el::Hub BlinkHub;              // 44
  el::Hub SearchRxHub;           // 45
  el::Hub StopTxHub;             // 46
  el::Hub StopRxHub;             // 47
  el::FormatStr GaugeZero;       // 48
  el::Hub GaugeHub;              // 49
  el::IndexToChannel RxSoundGate;// 50
  el::DoData RxSoundCheck;       // 51
  el::FormatStr TxOnText;        // 52
  el::FormatStr RxOnText;        // 53
  el::FormatStr TxIdleText;      // 54
  el::FormatStr RxIdleText;      // 55
  el::Hub IdleCaptionsHub;       // 56
  el::Hub TxCaptionHub;          // 57
  el::Hub RxCaptionHub;          // 58
  el::Memory ReadCount;          // 59, the most one read asks for
  el::Hub ReadMismatchHub;       // 60
  el::TextLength ReadLength;     // 61
  el::IfElse FullReadCheck;      // 62
  el::PortWatch PortListWatch;   // 63
  el::Hub StartHub;              // 64
  el::IfElse TxSentCheck;        // 65, did the tick's block go out?
  el::Hub TxSentHub;             // 66
  el::Hub TxHeldHub;             // 67
  el::DoData TxHeldText;         // 68
  el::IfElse RxSentCheck;        // 69, did the tick's probe go out?
  el::Hub RxSentHub;             // 70
  el::Hub RxHeldHub;             // 71
  el::DoData RxHeldText;         // 72
  // Shows the serial channel's failures, and a search timer's, on PortLabel
  // and PortComboBox, and otherwise the selected port's description.
  serial::PortStatus PortFailureShow;  // 73
  el::DeviceNotices Devices;     // 74, the system's device notices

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
