// TX search: every 800 ms write the 325 zero bytes, blink the lamp, maybe
// start the TX sound, show "TX включён", then read back.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

namespace {
// Hub outputs by what they start, in firing order.
namespace SearchTx { enum { OpenPort = 1, StartTicks, EndRxSearch }; }
namespace TxTick { enum { WriteBlock = 1, BlinkLamp, Sound, Caption, ReadBack }; }
}  // namespace

void linkTxSearch(MainWindowSchema& s) {
  EL_LINK(s.SearchTxButton.onClick, s.SearchTxHub, &Hub::in);
  EL_LINK(s.SearchTxHub.out(SearchTx::OpenPort), s.OpenHub, &Hub::in);
  EL_LINK(s.SearchTxHub.out(SearchTx::StartTicks), s.TxTimer, &Timer::start);
  EL_LINK(s.SearchTxHub.out(SearchTx::EndRxSearch), s.StopRxHub, &Hub::in);
  EL_LINK(s.TxTimer.onTick, s.TxPhase, &Counter::next);
  EL_LINK(s.TxPhase.onNext, s.TxTickHub, &Hub::in);
  EL_LINK(s.TxTickHub.out(TxTick::WriteBlock), s.TxBlockDecoder, &Stream2Hex::convert);
  EL_LINK(s.TxTickHub.out(TxTick::BlinkLamp), s.BlinkHub, &Hub::in);
  EL_LINK(s.TxTickHub.out(TxTick::Sound), s.TxSoundCheck, &DoData::emit);
  EL_LINK(s.TxTickHub.out(TxTick::Caption), s.TxOnText, &FormatStr::compose);
  EL_LINK(s.TxTickHub.out(TxTick::ReadBack), s.ReadHub, &Hub::in);
  EL_LINK(s.TxBlockDecoder.text, s.TxBlockMemory, &Memory::value);
  EL_LINK(s.TxBlockDecoder.onResult, s.SerialPort, &ComAsync::write);
  EL_LINK(s.BlinkHub.out(), s.TxIndicator, &LED::toggle);
  EL_LINK(s.TxOnText.onText, s.TxCaptionHub, &Hub::in);
  EL_LINK(s.TxCaptionHub.out(), s.SearchTxButton, &Button::setCaption);
}

}  // namespace app
