// TX search: every 800 ms write the 325 zero bytes, blink the lamp, maybe
// start the TX sound, show "TX включён", then read back.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

void linkTxSearch(MainWindowSchema& s) {
  link(s.SearchTxButton.onClick, s.SearchTxHub, &Hub::in);
  link(s.SearchTxHub.out(1), s.OpenHub, &Hub::in);
  link(s.SearchTxHub.out(2), s.TxTimer, &Timer::start);
  link(s.SearchTxHub.out(3), s.StopRxHub, &Hub::in);
  link(s.TxTimer.onTick, s.TxPhase, &Counter::next);
  link(s.TxPhase.onNext, s.TxTickHub, &Hub::in);
  link(s.TxTickHub.out(1), s.TxBlockDecoder, &Stream2Hex::convert);
  link(s.TxTickHub.out(2), s.BlinkHub, &Hub::in);
  link(s.TxTickHub.out(3), s.TxSoundCheck, &DoData::emit);
  link(s.TxTickHub.out(4), s.TxOnText, &FormatStr::compose);
  link(s.TxTickHub.out(5), s.ReadHub, &Hub::in);
  link(s.TxBlockDecoder.text, s.TxBlockMemory, &Memory::value);
  link(s.TxBlockDecoder.onResult, s.SerialPort, &ComAsync::write);
  link(s.BlinkHub.out(1), s.TxIndicator, &LED::toggle);
  link(s.TxOnText.onText, s.TxCaptionHub, &Hub::in);
  link(s.TxCaptionHub.out(1), s.SearchTxButton, &Button::setCaption);
}

}  // namespace app
