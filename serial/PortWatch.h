// The system's serial ports as they come and go. refresh reads the port
// list and each port's description (made one line by port_names.h), and
// fires them as lines "name" or "name\tdescription", in the list's order (ComboBox::syncItems reads that). A list that cannot be
// read fires nothing.
//
// The system's device notices (DeviceNotices, linked to noticed) refresh
// too, but not one by one: a plug brings several, and a loose one may bring
// dozens a second. The first notice starts a short wait; those within it
// count with it; at its end the list is read once and onChange fires. So a change is listed within
// kSettleMs of its first notice, and a flapping port costs one read per
// wait at most.
#pragma once
#include "elements/runtime.h"
#include "platform/serial_port.h"
#include "platform/services.h"
#include "platform/toolkit.h"

namespace el {

class PortWatch {
 public:
  static constexpr unsigned kSettleMs = 250;

  PortWatch(Toolkit& ui, PortList& ports, PortDescriptions& descriptions);
  ~PortWatch();
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;

  void refresh(const Value& = {});
  // The same read once the loop is free, after the window has painted: the
  // descriptions show in no picture, and the system may take its time over
  // them. A refresh meanwhile reads them all the same.
  void refreshWhenIdle(const Value& = {});
  // A device notice: starts the wait, or counts with the one running.
  void noticed(const Value& = {});
  EventPoint onList;
  // After the list read at the end of a wait: devices came or went.
  EventPoint onChange;

 private:
  void settled();

  Toolkit& ui_;
  PortList& ports_;
  PortDescriptions& descriptions_;
  int timer_ = 0;
  int idle_ = 0;  // the read put off until the loop is free
};

}  // namespace el
