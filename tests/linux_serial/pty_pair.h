// Helpers of the Linux serial tests: a socat pseudo-terminal pair, a
// scratch folder, and running a step as an unprivileged user.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/serial_port.h"

namespace testing_lnx {

// A folder of its own under /tmp, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Two pseudo-terminals joined by socat: bytes written to one end come out
// of the other. The ends are links "pairA" and "pairB" in a scratch folder.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  bool ok() const { return pid_ > 0; }
  const std::string& a() const { return a_; }
  const std::string& b() const { return b_; }
  // The device node behind end A (/dev/pts/N).
  std::string nodeA() const;
  // Ends socat at once, as an adapter pulled out: both ends hang up.
  void pull();

 private:
  ScratchDir dir_;
  std::string a_, b_;
  pid_t pid_ = -1;
};

// Runs `step` as the user "nobody" in a child process when the tests run as
// root (root passes every permission and exclusive-mode check), else in this
// process, and gives its result.
el::SerialStatus asUnprivileged(const std::function<el::SerialStatus()>& step);

}  // namespace testing_lnx
