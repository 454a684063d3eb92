// RX search: each tick reads and compares first, then sends the probe
// "12345", blinks the lamp and shows "RX включён". A tick whose probe did
// not go out darkens the lamp and shows why instead, as the TX search does.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

namespace {
// Hub outputs by what they start, in firing order.
namespace SearchRx { enum { StartTicks = 1, EndTxSearch, OpenPort, TxIdleCaption }; }
namespace RxTick { enum { ReadEcho = 1, SendProbe, ShowSent }; }
namespace RxSent { enum { BlinkLamp = 1, Caption }; }
namespace RxHeld { enum { LampOff = 1, Caption }; }
}  // namespace

void linkRxSearch(MainWindowSchema& s) {
  EL_LINK(s.SearchRxButton.onClick, s.SearchRxHub, &Hub::in);
  EL_LINK(s.SearchRxHub.out(SearchRx::StartTicks), s.RxTimer, &Timer::start);
  EL_LINK(s.SearchRxHub.out(SearchRx::EndTxSearch), s.StopTxHub, &Hub::in);
  EL_LINK(s.SearchRxHub.out(SearchRx::OpenPort), s.OpenHub, &Hub::in);
  EL_LINK(s.SearchRxHub.out(SearchRx::TxIdleCaption), s.TxIdleText, &FormatStr::compose);
  EL_LINK(s.RxTimer.onTick, s.RxPhase, &Counter::next);
  EL_LINK(s.RxPhase.onNext, s.RxTickHub, &Hub::in);
  EL_LINK(s.RxTickHub.out(RxTick::ReadEcho), s.ReadHub, &Hub::in);
  EL_LINK(s.RxTickHub.out(RxTick::SendProbe), s.ProbeSend, &DoData::emit);
  EL_LINK(s.RxTickHub.out(RxTick::ShowSent), s.RxSentCheck, &IfElse::compare);
  EL_LINK(s.ProbeSend.data, s.ProbeMemory, &Memory::value);
  EL_LINK(s.ProbeSend.onData, s.SerialPort, &ComAsync::write);
  EL_LINK(s.RxSentCheck.op1, s.SerialPort, &ComAsync::sent);
  EL_LINK(s.RxSentCheck.onTrue, s.RxSentHub, &Hub::in);
  EL_LINK(s.RxSentCheck.onFalse, s.RxHeldHub, &Hub::in);
  EL_LINK(s.RxSentHub.out(RxSent::BlinkLamp), s.BlinkHub, &Hub::in);
  EL_LINK(s.RxSentHub.out(RxSent::Caption), s.RxOnText, &FormatStr::compose);
  EL_LINK(s.RxHeldHub.out(RxHeld::LampOff), s.TxIndicator, &LED::switchOff);
  EL_LINK(s.RxHeldHub.out(RxHeld::Caption), s.RxHeldText, &DoData::emit);
  EL_LINK(s.RxHeldText.data, s.heldCaption, &serial::HeldCaption::text);
  EL_LINK(s.RxHeldText.onData, s.RxCaptionHub, &Hub::in);
  EL_LINK(s.RxOnText.onText, s.RxCaptionHub, &Hub::in);
  EL_LINK(s.RxCaptionHub.out(), s.SearchRxButton, &Button::setCaption);
}

}  // namespace app
