// The Linux serial port on socat pseudo-terminal pairs. A pseudo-terminal
// is a tty like an adapter's (termios, exclusive mode, hang-up when its
// other side goes) but has no modem lines, so DTR and RTS go unchecked here.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/text1251.h"
#include "platform/linux/linux_serial.h"
#include "tests/linux_serial/pty_pair.h"

using el::SerialError;
using el::SerialStatus;
using testing_lnx::asUnprivileged;
using testing_lnx::PtyPair;
using testing_lnx::ScratchDir;
using Clock = std::chrono::steady_clock;

namespace el {
void PrintTo(const SerialStatus& s, std::ostream* os) {
  *os << "{error " << static_cast<int>(s.error) << ", code " << s.code << "}";
}
bool operator==(const SerialStatus& a, const SerialStatus& b) { return a.error == b.error && a.code == b.code; }
}  // namespace el

namespace {

const el::LineSettings kProgramLine;  // 9600 8N1, DTR and RTS up

SerialStatus status(SerialError e, int code) { return {e, static_cast<uint32_t>(code)}; }

long msSince(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// This process's descriptor open on `node`: the port's own, since a port
// held in exclusive mode cannot be opened again by anyone but root.
int descriptorOn(const std::string& node) {
  for (int fd = 0; fd < 1024; ++fd) {
    char target[256];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == node) return fd;
  }
  return -1;
}

// Waits until the port on `node` has input, without reading any.
bool waitForInput(const std::string& node, int ms) {
  pollfd p{descriptorOn(node), POLLIN, 0};
  return p.fd >= 0 && poll(&p, 1, ms) == 1 && (p.revents & POLLIN);
}

// The name the port list gives `path`.
std::string nameOf(const lnx::PortDirectory& directory, const std::string& path) {
  for (const auto& port : directory.ports().value_or(std::vector<lnx::PortDirectory::Port>{}))
    if (port.path == path) return port.name;
  return "";
}

// The port's error text is plain Russian: Windows-1251 Cyrillic.
bool isRussian(const std::string& text1251) {
  for (char c : text1251)
    if (static_cast<unsigned char>(c) >= 0xC0) return true;
  return false;
}

std::string utf8(const std::string& text1251) { return el::utf8From1251(text1251); }

// Both ends of one pair opened as the program opens a port; B plays the
// device at the far end of the cable.
class PairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair.ok()) << "socat did not make a pseudo-terminal pair";
    ASSERT_EQ(a->open("pairA", kProgramLine), SerialStatus{});
    ASSERT_EQ(b->open("pairB", kProgramLine), SerialStatus{});
  }

  // Reads from `port` until `total` bytes came or three seconds passed.
  static std::string collect(el::SerialPort& port, size_t total) {
    std::string got, part;
    for (auto start = Clock::now(); got.size() < total && msSince(start) < 3000;) {
      EXPECT_EQ(port.read(total - got.size(), part), SerialStatus{});
      got += part;
      if (part.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }

  PtyPair pair;
  lnx::PortDirectory directory{{pair.a(), pair.b()}};
  std::unique_ptr<el::SerialPort> a = lnx::makeLinuxSerialPort(directory);
  std::unique_ptr<el::SerialPort> b = lnx::makeLinuxSerialPort(directory);
};

TEST_F(PairTest, TheLineIsSetAsAsked) {
  struct Case {
    el::LineSettings line;
    speed_t speed;
    tcflag_t size, parity, stop;
  };
  // A pseudo-terminal keeps the speed and stop bits it is given but is
  // always 8 bits without parity.
  el::LineSettings fast = kProgramLine;
  fast.baudRate = 115200, fast.stopBits = el::StopBits::Two;
  for (const Case& c : {Case{kProgramLine, B9600, CS8, 0, 0}, Case{fast, B115200, CS8, 0, CSTOPB}}) {
    ASSERT_EQ(a->open("pairA", c.line), SerialStatus{});
    termios t;
    ASSERT_EQ(tcgetattr(descriptorOn(pair.nodeA()), &t), 0);
    SCOPED_TRACE(c.line.baudRate);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_EQ(t.c_cflag & CSTOPB, c.stop);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | CRTSCTS), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
}

// A line the device does not take, whether the port sees it at once (an
// odd speed) or only when the device leaves part of it out (parity on a
// pseudo-terminal), is refused rather than run with another frame; and the
// port is left free for others.
TEST_F(PairTest, ALineTheDeviceCannotTakeIsRefusedAndLeavesThePortFree) {
  el::LineSettings oddSpeed = kProgramLine, parity = kProgramLine;
  oddSpeed.baudRate = 12345;
  parity.parity = el::Parity::Even;
  const std::string node = pair.nodeA();
  ASSERT_EQ(chmod(node.c_str(), 0666), 0);
  lnx::PortDirectory byNode({node});
  const std::string name = nameOf(byNode, node);
  auto port = lnx::makeLinuxSerialPort(byNode);
  a->close();
  for (const el::LineSettings& line : {oddSpeed, parity}) {
    SerialStatus s = port->open(name, line);
    EXPECT_EQ(s, status(SerialError::Other, EINVAL));
    EXPECT_NE(utf8(port->errorText(s.code)).find("параметры линии"), std::string::npos);
    EXPECT_EQ(asUnprivileged([&] { return lnx::makeLinuxSerialPort(byNode)->open(name, kProgramLine); }),
              SerialStatus{})
        << "a failed open must not leave the tty in exclusive mode";
  }
}

TEST_F(PairTest, EveryByteValueCrossesUnchangedBothWays) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string zeros(325, '\0');
  for (auto [from, to] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
    for (const std::string& block : {all, zeros}) {
      size_t written = 0;
      ASSERT_EQ(from->write(block, 1000, written), SerialStatus{});
      EXPECT_EQ(written, block.size());
      EXPECT_EQ(collect(*to, block.size()), block);
    }
  }
}

TEST_F(PairTest, AReadTakesWhatHasArrivedAndNeverWaits) {
  std::string sent;
  for (int i = 0; i < 150; ++i) sent += static_cast<char>('0' + i % 10);
  size_t written = 0;
  ASSERT_EQ(b->write(sent, 1000, written), SerialStatus{});
  ASSERT_TRUE(waitForInput(pair.nodeA(), 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the rest of the 150
  std::string got;
  EXPECT_EQ(a->read(100, got), SerialStatus{});
  EXPECT_EQ(got, sent.substr(0, 100));
  EXPECT_EQ(a->read(100, got), SerialStatus{});
  EXPECT_EQ(got, sent.substr(100));
  auto start = Clock::now();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(a->read(100, got), SerialStatus{});
    EXPECT_EQ(got, "");
  }
  EXPECT_LT(msSince(start), 1000) << "reads of an empty port must not wait";
}

TEST_F(PairTest, DiscardedInputIsGoneAndTheLineGoesOn) {
  size_t written = 0;
  ASSERT_EQ(b->write("12345", 1000, written), SerialStatus{});
  ASSERT_TRUE(waitForInput(pair.nodeA(), 3000));
  EXPECT_EQ(a->discardInput(), SerialStatus{});
  std::string got;
  EXPECT_EQ(a->read(100, got), SerialStatus{});
  EXPECT_EQ(got, "");
  ASSERT_EQ(b->write("67", 1000, written), SerialStatus{});
  EXPECT_EQ(collect(*a, 2), "67");
}

// The far end stops reading: the pair's queues fill, and a write waits no
// longer than its bound and says how much was taken. What was still queued
// then is discarded, never sent late into the next write's answer.
TEST_F(PairTest, AWriteToALineThatTakesNothingEndsAtItsBound) {
  const std::string big(1 << 20, 'x');
  size_t written = 0;
  auto start = Clock::now();
  EXPECT_EQ(a->write(big, 300, written), status(SerialError::TimedOut, ETIMEDOUT));
  long took = msSince(start);
  EXPECT_GE(took, 300);
  EXPECT_LT(took, 5000);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, big.size());
  EXPECT_TRUE(isRussian(a->errorText(ETIMEDOUT)));

  // The far end reads again, until the line has been quiet a while: it
  // gets less than was taken, then the next write whole.
  std::string got, part;
  start = Clock::now();
  for (int quiet = 0; quiet < 5 && msSince(start) < 5000;) {
    ASSERT_EQ(b->read(1 << 16, part), SerialStatus{});
    got += part;
    quiet = part.empty() ? quiet + 1 : 0;
    if (part.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), written);
  ASSERT_EQ(a->write("12345", 1000, written), SerialStatus{});
  EXPECT_EQ(collect(*b, 5), "12345");
}

TEST_F(PairTest, APulledDeviceReadsAsRemovedEverywhere) {
  pair.pull();
  std::string got;
  size_t written = 0;
  EXPECT_EQ(a->read(100, got).error, SerialError::Removed);
  EXPECT_EQ(a->write("12345", 1000, written).error, SerialError::Removed);
  EXPECT_EQ(a->discardInput().error, SerialError::Removed);
  EXPECT_TRUE(isRussian(a->errorText(a->discardInput().code)));
  auto start = Clock::now();
  a->close();
  EXPECT_LT(msSince(start), 1000);
}

TEST_F(PairTest, AWriteWaitingOnAFullLineEndsWhenTheDeviceIsPulled) {
  // Filled through the port's own descriptor: a timed-out write would
  // discard what it queued.
  int fd = descriptorOn(pair.nodeA());
  ASSERT_GE(fd, 0);
  const std::string chunk(4096, 'x');
  for (int fullRounds = 0; fullRounds < 3; std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    size_t taken = 0;
    for (ssize_t n; (n = ::write(fd, chunk.data(), chunk.size())) > 0;) taken += static_cast<size_t>(n);
    ASSERT_EQ(errno, EAGAIN);
    fullRounds = taken == 0 ? fullRounds + 1 : 0;  // socat may still be moving some on
  }
  size_t written = 0;
  std::thread puller([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pair.pull();
  });
  auto start = Clock::now();
  SerialStatus s = a->write(std::string(325, '\0'), 10000, written);
  long took = msSince(start);
  puller.join();
  EXPECT_EQ(s.error, SerialError::Removed);
  EXPECT_LT(took, 5000) << "the write must not wait out its ten-second bound";
}

TEST_F(PairTest, OpeningAPortLetsThePreviousOneGo) {
  EXPECT_EQ(b->open("pairA", kProgramLine), status(SerialError::InUse, EBUSY));  // a holds it
  EXPECT_EQ(a->open("pairB", kProgramLine), SerialStatus{});  // b let it go, even failing
  EXPECT_EQ(b->open("pairA", kProgramLine), SerialStatus{});  // and so did a
}

// The port only looks names up among its own list's, so "COM" is an
// ordinary start of a device name, and a listed path is a name like any
// other.
TEST(PortName, EveryPickedNameOpensAsItself) {
  lnx::PortDirectory directory({});
  auto port = lnx::makeLinuxSerialPort(directory);
  struct Case {
    std::string picked, opened;
  } cases[] = {
      {"COMX", "COMX"},
      {"com3", "com3"},
      {"COM0005", "COM0005"},
      {"ttyUSB0", "ttyUSB0"},
      {"/tmp/ttyUSB0", "/tmp/ttyUSB0"},
      {"COM3\\..\\x", "COM3\\..\\x"},
      {el::w1251("порт с пробелом"), el::w1251("порт с пробелом")},
  };
  for (const Case& c : cases) EXPECT_EQ(port->portFor(c.picked), c.opened) << c.picked;
}

// Ports that cannot be opened, each with a clear reason and Russian words.
TEST(OpenFailure, EachFailureSaysWhy) {
  ScratchDir dir;
  std::ofstream(dir / "file.bin") << "data";
  mkdir((dir / "folder").c_str(), 0755);
  mkfifo((dir / "fifo").c_str(), 0600);
  // A node nothing answers behind: opening a socket says "no such device or
  // address", as /dev/tty does without a terminal.
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (dir / "socket").c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  lnx::PortDirectory directory(
      {dir / "absent0", "/dev/null", dir / "file.bin", dir / "folder", dir / "fifo", dir / "socket"});
  auto port = lnx::makeLinuxSerialPort(directory);
  struct Case {
    const char* name;
    SerialStatus expected;
    const char* words;
  } cases[] = {
      {"ttyUSB999", status(SerialError::NotFound, ENOENT), "нет такого устройства"},
      {"../../etc/passwd", status(SerialError::NotFound, ENOENT), "нет такого устройства"},
      {"absent0", status(SerialError::NotFound, ENOENT), "нет такого устройства"},
      {"null", status(SerialError::Other, ENOTTY), "это не последовательный порт"},
      {"file.bin", status(SerialError::Other, ENOTTY), "это не последовательный порт"},
      {"fifo", status(SerialError::Other, ENOTTY), "это не последовательный порт"},
      {"folder", status(SerialError::Other, EISDIR), "не последовательный порт"},
      {"socket", status(SerialError::Other, ENXIO), "устройство не отвечает"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialStatus s = port->open(c.name, kProgramLine);
    EXPECT_EQ(s, c.expected);
    EXPECT_NE(utf8(port->errorText(s.code)).find(c.words), std::string::npos) << utf8(port->errorText(s.code));
    std::string got;
    EXPECT_EQ(port->read(10, got), status(SerialError::Other, EBADF)) << "nothing is left open";
  }
  std::ifstream file(dir / "file.bin");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "data");
  close(sock);
}

TEST(OpenFailure, PermissionDeniedNamesTheDialoutGroup) {
  PtyPair pair;
  ASSERT_TRUE(pair.ok());
  std::string node = pair.nodeA();
  lnx::PortDirectory directory({node});
  const std::string name = nameOf(directory, node);
  ASSERT_EQ(chmod(node.c_str(), 0), 0);
  SerialStatus s =
      asUnprivileged([&] { return lnx::makeLinuxSerialPort(directory)->open(name, kProgramLine); });
  EXPECT_EQ(s, status(SerialError::AccessDenied, EACCES));
  std::string words = utf8(lnx::makeLinuxSerialPort(directory)->errorText(s.code));
  EXPECT_NE(words.find("нет прав"), std::string::npos) << words;
  EXPECT_NE(words.find("dialout"), std::string::npos) << words;
}

// A port someone else holds is in use, whoever holds it and however, with
// one exception: the exclusive mode without a lock, which is what a killed
// holder leaves behind, stops everyone but root, and root takes the port
// over. Once it is let go, anyone may open it again.
TEST(InUse, APortHeldElsewhereIsInUseUntilLetGo) {
  PtyPair pair;
  ASSERT_TRUE(pair.ok());
  std::string node = pair.nodeA();
  ASSERT_EQ(chmod(node.c_str(), 0666), 0);
  lnx::PortDirectory directory({node});
  const std::string name = nameOf(directory, node);
  auto openHere = [&] { return lnx::makeLinuxSerialPort(directory)->open(name, kProgramLine); };
  auto openUnprivileged = [&] { return asUnprivileged(openHere); };

  struct Holder {
    const char* what;
    std::function<std::function<void()>()> hold;  // takes the port; gives what lets it go
    bool rootTakesIt;
  };
  auto holdByProgram = [&] {
    auto port = std::make_shared<std::unique_ptr<el::SerialPort>>(lnx::makeLinuxSerialPort(directory));
    EXPECT_EQ((*port)->open(name, kProgramLine), SerialStatus{});
    return std::function<void()>([port] { (*port)->close(); });
  };
  auto holdByFd = [&](bool exclusive, bool lock) {
    int fd = open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    if (exclusive) EXPECT_EQ(ioctl(fd, TIOCEXCL), 0);
    if (lock) EXPECT_EQ(flock(fd, LOCK_EX), 0);
    return std::function<void()>([fd, exclusive] {
      if (exclusive) ioctl(fd, TIOCNXCL);
      close(fd);
    });
  };
  Holder holders[] = {
      {"this program", holdByProgram, false},
      {"a program in exclusive mode", [&] { return holdByFd(true, false); }, true},
      {"a program holding a lock", [&] { return holdByFd(false, true); }, false},
  };
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.what);
    std::function<void()> letGo = h.hold();
    EXPECT_EQ(openUnprivileged(), status(SerialError::InUse, EBUSY));
    EXPECT_EQ(openHere(), h.rootTakesIt && geteuid() == 0 ? SerialStatus{} : status(SerialError::InUse, EBUSY));
    letGo();
    EXPECT_EQ(openUnprivileged(), SerialStatus{});
    EXPECT_EQ(openHere(), SerialStatus{});
  }
  EXPECT_NE(utf8(lnx::makeLinuxSerialPort(directory)->errorText(EBUSY)).find("занят"), std::string::npos);
}

// A program that held the port and was killed: the kernel lets its lock
// go, but on a pseudo-terminal whose other side lives on its exclusive mode
// stays set. The next open takes the port all the same, while a live holder
// in another process still shuts this one out.
TEST(InUse, APortWhoseHolderWasKilledIsTakenWhileALiveHolderKeepsIt) {
  PtyPair pair;
  ASSERT_TRUE(pair.ok());
  std::string node = pair.nodeA();
  ASSERT_EQ(chmod(node.c_str(), 0666), 0);
  lnx::PortDirectory directory({node});
  const std::string name = nameOf(directory, node);
  auto openHere = [&] { return lnx::makeLinuxSerialPort(directory)->open(name, kProgramLine); };

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {  // opens the port as the program does, and keeps it until killed
    auto port = lnx::makeLinuxSerialPort(directory);
    char opened = port->open(name, kProgramLine).ok() ? 'y' : 'n';
    if (write(ready[1], &opened, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char opened = 0;
  ASSERT_EQ(read(ready[0], &opened, 1), 1);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(opened, 'y');
  EXPECT_EQ(openHere(), status(SerialError::InUse, EBUSY));
  EXPECT_EQ(asUnprivileged(openHere), status(SerialError::InUse, EBUSY));
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);

  if (geteuid() != 0)
    GTEST_SKIP() << "the kernel lets only root open a tty whose exclusive mode a killed holder left; "
                    "run the tests as root to see it taken over";
  int fd = open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = 0;
  EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  close(fd);
  ASSERT_TRUE(exclusive) << "the killed holder left no exclusive mode behind: nothing to take over";
  EXPECT_EQ(asUnprivileged(openHere), status(SerialError::InUse, EBUSY));  // the kernel's refusal

  auto port = lnx::makeLinuxSerialPort(directory);
  ASSERT_EQ(port->open(name, kProgramLine), SerialStatus{});
  // It is this program's now: held against others, and carrying data.
  EXPECT_EQ(openHere(), status(SerialError::InUse, EBUSY));
  size_t written = 0;
  EXPECT_EQ(port->write("12345", 1000, written), SerialStatus{});
  port->close();
  EXPECT_EQ(asUnprivileged(openHere), SerialStatus{});  // and its mode is cleared on closing
}

}  // namespace
