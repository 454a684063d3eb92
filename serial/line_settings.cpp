/*
 * Fills a LineSettings with the fixed values; a ten-byte write may take up to 1000 + 10 × 100 =
 * 2000 ms in the driver.
 */
#include "serial/line_settings.h"

namespace serial {

el::LineSettings lineSettings() {
  el::LineSettings s;
  s.baudRate = 9600;
  s.dataBits = 8;
  s.parity = el::Parity::None;
  s.stopBits = el::StopBits::One;
  s.dtr = true;
  s.rts = true;
  s.inQueue = 4096;
  s.outQueue = 4096;
  s.writeTimeoutConstantMs = 1000;
  s.writeTimeoutPerByteMs = 100;
  return s;
}

}  // namespace serial
