// The main schema's line-search wiring, one file per feature: the TX search,
// the RX search, echo detection with the gauge drive, Стоп, and sound.
#pragma once

namespace app {

class MainWindowSchema;

void linkTxSearch(MainWindowSchema& s);
void linkRxSearch(MainWindowSchema& s);
void linkEchoDetection(MainWindowSchema& s);
void linkStop(MainWindowSchema& s);
void linkSound(MainWindowSchema& s);

}  // namespace app
