// "Стоп": eight steps in a fixed order that bring every part of the line
// search back to idle, plus the paths by which one search ends the other.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

namespace {
// Hub outputs by what they start, in firing order. The Stop sound (the
// gauge step's) plays to its end before the port closes.
namespace Stop {
enum {
  EndTxSearch = 1, LampOff, GaugeStep, ClosePort, IdleCaptions, ResetCount, EndEcho, EndRxSearch
};
}
namespace StopRx { enum { StopTicks = 1, IdleCaption }; }
namespace IdleCaptions { enum { Tx = 1, Rx }; }
}  // namespace

void linkStop(MainWindowSchema& s) {
  EL_LINK(s.StopButton.onClick, s.StopHub, &Hub::in);
  EL_LINK(s.StopHub.out(Stop::EndTxSearch), s.StopTxHub, &Hub::in);
  EL_LINK(s.StopHub.out(Stop::LampOff), s.TxIndicator, &LED::switchOff);
  EL_LINK(s.StopHub.out(Stop::GaugeStep), s.GaugeStepHub, &Hub::in);
  EL_LINK(s.StopHub.out(Stop::ClosePort), s.SerialPort, &ComAsync::close);
  EL_LINK(s.StopHub.out(Stop::IdleCaptions), s.IdleCaptionsHub, &Hub::in);
  EL_LINK(s.StopHub.out(Stop::ResetCount), s.GaugeCounter, &Counter::reset);
  EL_LINK(s.StopHub.out(Stop::EndEcho), s.MismatchHub, &Hub::in);
  EL_LINK(s.StopHub.out(Stop::EndRxSearch), s.StopRxHub, &Hub::in);
  EL_LINK(s.StopTxHub.out(), s.TxTimer, &Timer::stop);
  EL_LINK(s.StopRxHub.out(StopRx::StopTicks), s.RxTimer, &Timer::stop);
  EL_LINK(s.StopRxHub.out(StopRx::IdleCaption), s.RxIdleText, &FormatStr::compose);
  EL_LINK(s.IdleCaptionsHub.out(IdleCaptions::Tx), s.TxIdleText, &FormatStr::compose);
  EL_LINK(s.IdleCaptionsHub.out(IdleCaptions::Rx), s.RxIdleText, &FormatStr::compose);
  EL_LINK(s.TxIdleText.onText, s.TxCaptionHub, &Hub::in);
  EL_LINK(s.RxIdleText.onText, s.RxCaptionHub, &Hub::in);
}

}  // namespace app
