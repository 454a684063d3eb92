// Echo detection: wait 200 ms (none after a write given up), read what has
// arrived, and keep the gauge
// stepping while the text read is exactly the probe "12345". After a match,
// and after a mismatching read that took the full count (more may be
// waiting), the rest of the input is discarded: a backlog of foreign data
// never hides the probe's echo for more than a tick.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

namespace {
// Hub outputs by what they start, in firing order. MismatchHub's first
// output is unused; Стоп enters it too.
namespace Received { enum { ShowText = 1, Compare }; }
namespace Match { enum { StartGauge = 1, DiscardInput }; }
namespace ReadMismatch { enum { EndEcho = 1, CheckFullRead }; }
namespace Mismatch { enum { StopGauge = 2, ZeroNeedle }; }
namespace GaugeStep { enum { MoveNeedle = 1, Sound }; }
}  // namespace

void linkEchoDetection(MainWindowSchema& s) {
  EL_LINK(s.ReadHub.out(), s.ReadDelay, &Sleep::wait);
  // The wait is for an echo, and none can come on a port whose line has
  // just been given up: that tick has waited out a write's bound already,
  // and waiting on would keep the window from answering for longer still.
  EL_LINK(s.ReadDelay.skip, s.SerialPort, &ComAsync::lineGivenUp);
  EL_LINK(s.ReadDelay.onDone, s.ReadRequest, &DoData::emit);
  EL_LINK(s.ReadRequest.data, s.ReadCount, &Memory::value);
  EL_LINK(s.ReadRequest.onData, s.SerialPort, &ComAsync::read);
  EL_LINK(s.SerialPort.onRead, s.ReceivedHub, &Hub::in);
  EL_LINK(s.ReceivedHub.out(Received::ShowText), s.EchoLabel, &Label::setText);
  EL_LINK(s.ReceivedHub.out(Received::Compare), s.EchoCompare, &IfElse::compare);
  // The label keeps the read cut at its first zero byte; that is what counts.
  EL_LINK(s.EchoCompare.op1, s.EchoLabel, &Label::text);
  EL_LINK(s.EchoCompare.op2, s.ProbeLabel, &Label::text);
  EL_LINK(s.EchoCompare.onTrue, s.MatchHub, &Hub::in);
  EL_LINK(s.EchoCompare.onFalse, s.ReadMismatchHub, &Hub::in);
  EL_LINK(s.MatchHub.out(Match::StartGauge), s.GaugeTimer, &Timer::start);
  EL_LINK(s.MatchHub.out(Match::DiscardInput), s.SerialPort, &ComAsync::purgeInput);
  EL_LINK(s.ReadMismatchHub.out(ReadMismatch::EndEcho), s.MismatchHub, &Hub::in);
  EL_LINK(s.ReadMismatchHub.out(ReadMismatch::CheckFullRead), s.ReadLength, &TextLength::measure);
  // A read as long as the count asked for may have left more behind.
  EL_LINK(s.ReadLength.onLength, s.FullReadCheck, &IfElse::compare);
  EL_LINK(s.FullReadCheck.op2, s.ReadCount, &Memory::value);
  EL_LINK(s.FullReadCheck.onTrue, s.SerialPort, &ComAsync::purgeInput);
  EL_LINK(s.MismatchHub.out(Mismatch::StopGauge), s.GaugeTimer, &Timer::stop);
  EL_LINK(s.MismatchHub.out(Mismatch::ZeroNeedle), s.GaugeZero, &FormatStr::compose);
  EL_LINK(s.GaugeTimer.onTick, s.GaugeCounter, &Counter::next);
  EL_LINK(s.GaugeCounter.onNext, s.GaugeStepHub, &Hub::in);
  EL_LINK(s.GaugeStepHub.out(GaugeStep::MoveNeedle), s.GaugeHub, &Hub::in);
  EL_LINK(s.GaugeStepHub.out(GaugeStep::Sound), s.RxSoundCheck, &DoData::emit);
  EL_LINK(s.GaugeZero.onText, s.GaugeHub, &Hub::in);
  EL_LINK(s.GaugeHub.out(), s.GaugePanelHost, &MultiElement::work, 0);
}

}  // namespace app
