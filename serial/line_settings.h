// The fixed line settings of the program's serial port: 9600 baud, 8 data
// bits, no parity, 1 stop bit, no flow control, DTR and RTS raised, reads
// that return at once with what is waiting.
#pragma once
#include "elements/ComAsync.h"

namespace serial {

el::ComAsyncSettings lineSettings();

}  // namespace serial
