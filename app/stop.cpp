// "Стоп": eight steps in a fixed order that bring every part of the line
// search back to idle, plus the paths by which one search ends the other.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

void linkStop(MainWindowSchema& s) {
  link(s.StopButton.onClick, s.StopHub, &Hub::in);
  link(s.StopHub.out(1), s.StopTxHub, &Hub::in);
  link(s.StopHub.out(2), s.TxIndicator, &LED::switchOff);
  link(s.StopHub.out(3), s.GaugeStepHub, &Hub::in);
  link(s.StopHub.out(4), s.SerialPort, &ComAsync::close);
  link(s.StopHub.out(5), s.IdleCaptionsHub, &Hub::in);
  link(s.StopHub.out(6), s.GaugeCounter, &Counter::reset);
  link(s.StopHub.out(7), s.MismatchHub, &Hub::in);
  link(s.StopHub.out(8), s.StopRxHub, &Hub::in);
  link(s.StopTxHub.out(1), s.TxTimer, &Timer::stop);
  link(s.StopRxHub.out(1), s.RxTimer, &Timer::stop);
  link(s.StopRxHub.out(2), s.RxIdleText, &FormatStr::compose);
  link(s.IdleCaptionsHub.out(1), s.TxIdleText, &FormatStr::compose);
  link(s.IdleCaptionsHub.out(2), s.RxIdleText, &FormatStr::compose);
  link(s.TxIdleText.onText, s.TxCaptionHub, &Hub::in);
  link(s.RxIdleText.onText, s.RxCaptionHub, &Hub::in);
}

}  // namespace app
