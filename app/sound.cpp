// Sound feedback: the check box is read at the moment each sound would start.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

namespace {
// The gates' channels are the check box's value: 0 unchecked, 1 checked.
namespace SoundGate { enum { Unchecked = 1, Checked }; }
}  // namespace

void linkSound(MainWindowSchema& s) {
  EL_LINK(s.TxSoundCheck.data, s.SoundCheckBox, &CheckBox::checked);
  EL_LINK(s.TxSoundCheck.onData, s.TxSoundGate, &IndexToChannel::route);
  EL_LINK(s.TxSoundGate.out(SoundGate::Checked), s.TxSound, &PlaySound::play);
  EL_LINK(s.RxSoundCheck.data, s.SoundCheckBox, &CheckBox::checked);
  EL_LINK(s.RxSoundCheck.onData, s.RxSoundGate, &IndexToChannel::route);
  EL_LINK(s.RxSoundGate.out(SoundGate::Checked), s.RxSound, &PlaySound::play);
}

}  // namespace app
