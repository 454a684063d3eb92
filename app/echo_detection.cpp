// Echo detection: wait 200 ms, read what has arrived, and keep the gauge
// stepping while the text read is exactly the probe "12345". After a match,
// and after a mismatching read that took the full count (more may be
// waiting), the rest of the input is discarded: a backlog of foreign data
// never hides the probe's echo for more than a tick.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

void linkEchoDetection(MainWindowSchema& s) {
  link(s.ReadHub.out(1), s.ReadDelay, &Sleep::wait);
  link(s.ReadDelay.onDone, s.ReadRequest, &DoData::emit);
  link(s.ReadRequest.data, s.ReadCount, &Memory::value);
  link(s.ReadRequest.onData, s.SerialPort, &ComAsync::read);
  link(s.SerialPort.onRead, s.ReceivedHub, &Hub::in);
  link(s.ReceivedHub.out(1), s.EchoLabel, &Label::setText);
  link(s.ReceivedHub.out(2), s.EchoCompare, &IfElse::compare);
  // The label keeps the read cut at its first zero byte; that is what counts.
  link(s.EchoCompare.op1, s.EchoLabel, &Label::text);
  link(s.EchoCompare.op2, s.ProbeLabel, &Label::text);
  link(s.EchoCompare.onTrue, s.MatchHub, &Hub::in);
  link(s.EchoCompare.onFalse, s.ReadMismatchHub, &Hub::in);
  link(s.MatchHub.out(1), s.GaugeTimer, &Timer::start);
  link(s.MatchHub.out(2), s.SerialPort, &ComAsync::purgeInput);
  link(s.ReadMismatchHub.out(1), s.MismatchHub, &Hub::in);
  link(s.ReadMismatchHub.out(2), s.ReadLength, &TextLength::measure);
  link(s.ReadLength.onLength, s.FullReadCheck, &IfElse::compare);
  link(s.FullReadCheck.op2, s.ReadCount, &Memory::value);
  link(s.FullReadCheck.onTrue, s.SerialPort, &ComAsync::purgeInput);
  link(s.MismatchHub.out(2), s.GaugeTimer, &Timer::stop);
  link(s.MismatchHub.out(3), s.GaugeZero, &FormatStr::compose);
  link(s.GaugeTimer.onTick, s.GaugeCounter, &Counter::next);
  link(s.GaugeCounter.onNext, s.GaugeStepHub, &Hub::in);
  link(s.GaugeStepHub.out(1), s.GaugeHub, &Hub::in);
  link(s.GaugeStepHub.out(2), s.RxSoundCheck, &DoData::emit);
  link(s.GaugeZero.onText, s.GaugeHub, &Hub::in);
  link(s.GaugeHub.out(1), s.GaugePanelHost, &MultiElement::work, 0);
}

}  // namespace app
