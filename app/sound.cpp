// Sound feedback: the check box is read at the moment each sound would start.
#include "app/main_schema.h"
#include "app/line_search.h"

namespace app {

using namespace el;

void linkSound(MainWindowSchema& s) {
  link(s.TxSoundCheck.data, s.SoundCheckBox, &CheckBox::checked);
  link(s.TxSoundCheck.onData, s.TxSoundGate, &IndexToChannel::route);
  link(s.TxSoundGate.out(2), s.TxSound, &PlaySound::play);
  link(s.RxSoundCheck.data, s.SoundCheckBox, &CheckBox::checked);
  link(s.RxSoundCheck.onData, s.RxSoundGate, &IndexToChannel::route);
  link(s.RxSoundGate.out(2), s.RxSound, &PlaySound::play);
}

}  // namespace app
