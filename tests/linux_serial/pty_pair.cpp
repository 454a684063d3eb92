/*
 * Provides a scratch folder under /tmp that is removed with its contents, a socat child joining
 * two pseudo-terminals whose links live in that folder, and a runner for a test step under uid and
 * gid 65534. PtyPair records socat's pid only once both links exist, and ok(), pull() and the
 * destructor all act on that pid. asUnprivileged returns the step's status from a forked child
 * through a pipe.
 */
#include "tests/linux_serial/pty_pair.h"

#include <signal.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testing_lnx {

ScratchDir::ScratchDir() {
  char name[] = "/tmp/linux_serial_XXXXXX";
  // On failure path_ stays empty and the destructor removes nothing.
  if (mkdtemp(name)) path_ = name;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// a_ and b_ are built from dir_ because dir_ is declared before them.
PtyPair::PtyPair() : a_(dir_ / "pairA"), b_(dir_ / "pairB") {
  std::string left = "pty,raw,echo=0,link=" + a_, right = "pty,raw,echo=0,link=" + b_;
  pid_t pid = fork();
  if (pid == 0) {
    execlp("socat", "socat", left.c_str(), right.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // If socat exits early or 10 s pass, it is killed and reaped, and pid_ stays -1, so ok() is
  // false.
  while (access(a_.c_str(), F_OK) != 0 || access(b_.c_str(), F_OK) != 0) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = pid;
}

PtyPair::~PtyPair() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string PtyPair::nodeA() const {
  char buf[PATH_MAX];
  return realpath(a_.c_str(), buf) ? buf : "";
}

void PtyPair::pull() {
  if (pid_ <= 0) return;
  // SIGKILL ends socat at once so both ends hang up; setting pid_ to -1 stops the destructor from
  // signalling again.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

el::SerialStatus asUnprivileged(const std::function<el::SerialStatus()>& step) {
  if (geteuid() != 0) return step();
  int fds[2];
  if (pipe(fds) != 0) return {el::SerialError::Other, 0xFFFFFFFFu};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    el::SerialStatus s{el::SerialError::Other, 0xFFFFFFFEu};
    // Groups and gid are dropped before uid, since after setuid the child may no longer change
    // them.
    if (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0) s = step();
    ssize_t n = write(fds[1], &s, sizeof s);
    _exit(n == sizeof s ? 0 : 1);
  }
  close(fds[1]);
  // Each stage that can fail gives its own code: FFFFFFFF pipe, FFFFFFFE dropping rights, FFFFFFFD
  // fork, FFFFFFFC a short read.
  el::SerialStatus s{el::SerialError::Other, 0xFFFFFFFDu};
  if (pid > 0) {
    if (read(fds[0], &s, sizeof s) != sizeof s) s = {el::SerialError::Other, 0xFFFFFFFCu};
    waitpid(pid, nullptr, 0);
  }
  close(fds[0]);
  return s;
}

}  // namespace testing_lnx
