#include "serial/line_settings.h"

namespace serial {

using namespace el;

ComAsyncSettings lineSettings() {
  ComAsyncSettings s;
  s.defaultPort = "Com1";
  s.baudRate = 9600;
  s.byteSize = 8;
  s.parity = kNoParity;
  s.stopBits = kOneStopBit;
  // fBinary, DTR and RTS raised while open; every other flag clear.
  s.flags = commflag::kBinary | commflag::kDtrControlEnable << commflag::kDtrControlShift |
            commflag::kRtsControlEnable << commflag::kRtsControlShift;
  s.xonChar = 17;
  s.xoffChar = 19;
  s.evtChar = 0;
  s.inQueue = 4096;
  s.outQueue = 4096;
  s.timeouts = {0xFFFFFFFF, 0, 0, 100, 1000};  // MAXDWORD interval, no read totals
  s.eventMask = 0;
  return s;
}

}  // namespace serial
