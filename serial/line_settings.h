// The fixed line settings of the program's serial port: 9600 baud, 8 data
// bits, no parity, 1 stop bit, no flow control, DTR and RTS raised, 4 KB
// driver queues, and a driver write time-out of 1 s plus 100 ms a byte.
#pragma once
#include "platform/serial_port.h"

namespace serial {

el::LineSettings lineSettings();

}  // namespace serial
