// The wiring of the two line searches inside the main schema: the TX search,
// the RX search, echo detection with the gauge drive, stop, and sound.
#pragma once

namespace app {
class TClassMainForm_E2D508;
}

namespace search {

void linkTxSearch(app::TClassMainForm_E2D508& s);
void linkRxSearch(app::TClassMainForm_E2D508& s);
void linkEchoDetection(app::TClassMainForm_E2D508& s);
void linkStop(app::TClassMainForm_E2D508& s);
void linkSound(app::TClassMainForm_E2D508& s);

}  // namespace search
