// TX search: every 800 ms write the 325 zero bytes, blink the lamp, maybe
// start the TX sound, show "TX включён", then read back. A tick whose block
// did not go out (no port open, the device away, the write failed) shows
// nothing of a search that works: the lamp goes dark, no sound plays, and
// the button says why instead; the read back is as always.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

namespace {
// Hub outputs by what they start, in firing order.
namespace SearchTx { enum { OpenPort = 1, StartTicks, EndRxSearch }; }
namespace TxTick { enum { WriteBlock = 1, ShowSent, ReadBack }; }
namespace TxSent { enum { BlinkLamp = 1, Sound, Caption }; }
namespace TxHeld { enum { LampOff = 1, Caption }; }
}  // namespace

void linkTxSearch(MainWindowSchema& s) {
  EL_LINK(s.SearchTxButton.onClick, s.SearchTxHub, &Hub::in);
  EL_LINK(s.SearchTxHub.out(SearchTx::OpenPort), s.OpenHub, &Hub::in);
  EL_LINK(s.SearchTxHub.out(SearchTx::StartTicks), s.TxTimer, &Timer::start);
  EL_LINK(s.SearchTxHub.out(SearchTx::EndRxSearch), s.StopRxHub, &Hub::in);
  EL_LINK(s.TxTimer.onTick, s.TxPhase, &Counter::next);
  EL_LINK(s.TxPhase.onNext, s.TxTickHub, &Hub::in);
  EL_LINK(s.TxTickHub.out(TxTick::WriteBlock), s.TxBlockDecoder, &Stream2Hex::convert);
  EL_LINK(s.TxTickHub.out(TxTick::ShowSent), s.TxSentCheck, &IfElse::compare);
  EL_LINK(s.TxTickHub.out(TxTick::ReadBack), s.ReadHub, &Hub::in);
  EL_LINK(s.TxBlockDecoder.text, s.TxBlockMemory, &Memory::value);
  EL_LINK(s.TxBlockDecoder.onResult, s.SerialPort, &ComAsync::write);
  EL_LINK(s.TxSentCheck.op1, s.SerialPort, &ComAsync::sent);
  EL_LINK(s.TxSentCheck.onTrue, s.TxSentHub, &Hub::in);
  EL_LINK(s.TxSentCheck.onFalse, s.TxHeldHub, &Hub::in);
  EL_LINK(s.TxSentHub.out(TxSent::BlinkLamp), s.BlinkHub, &Hub::in);
  EL_LINK(s.TxSentHub.out(TxSent::Sound), s.TxSoundCheck, &DoData::emit);
  EL_LINK(s.TxSentHub.out(TxSent::Caption), s.TxOnText, &FormatStr::compose);
  EL_LINK(s.TxHeldHub.out(TxHeld::LampOff), s.TxIndicator, &LED::switchOff);
  EL_LINK(s.TxHeldHub.out(TxHeld::Caption), s.TxHeldText, &DoData::emit);
  EL_LINK(s.TxHeldText.data, s.heldCaption, &serial::HeldCaption::text);
  EL_LINK(s.TxHeldText.onData, s.TxCaptionHub, &Hub::in);
  EL_LINK(s.BlinkHub.out(), s.TxIndicator, &LED::toggle);
  EL_LINK(s.TxOnText.onText, s.TxCaptionHub, &Hub::in);
  EL_LINK(s.TxCaptionHub.out(), s.SearchTxButton, &Button::setCaption);
}

}  // namespace app
