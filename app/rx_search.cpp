// RX search: each tick reads and compares first, then sends the probe
// "12345", blinks the lamp and shows "RX включён".
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

void linkRxSearch(MainWindowSchema& s) {
  link(s.SearchRxButton.onClick, s.SearchRxHub, &Hub::in);
  link(s.SearchRxHub.out(1), s.RxTimer, &Timer::start);
  link(s.SearchRxHub.out(2), s.StopTxHub, &Hub::in);
  link(s.SearchRxHub.out(3), s.OpenHub, &Hub::in);
  link(s.SearchRxHub.out(4), s.TxIdleText, &FormatStr::compose);
  link(s.RxTimer.onTick, s.RxPhase, &Counter::next);
  link(s.RxPhase.onNext, s.RxTickHub, &Hub::in);
  link(s.RxTickHub.out(1), s.ReadHub, &Hub::in);
  link(s.RxTickHub.out(2), s.ProbeSend, &DoData::emit);
  link(s.RxTickHub.out(3), s.BlinkHub, &Hub::in);
  link(s.RxTickHub.out(4), s.RxOnText, &FormatStr::compose);
  link(s.ProbeSend.data, s.ProbeMemory, &Memory::value);
  link(s.ProbeSend.onData, s.SerialPort, &ComAsync::write);
  link(s.RxOnText.onText, s.RxCaptionHub, &Hub::in);
  link(s.RxCaptionHub.out(1), s.SearchRxButton, &Button::setCaption);
}

}  // namespace app
