#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/text1251.h"
#include "platform/linux/linux_serial.h"

namespace lnx {

namespace {

using el::SerialError;
using el::SerialStatus;

SerialStatus fail(SerialError error, int code) { return {error, static_cast<uint32_t>(code)}; }

// Why an open failed. Only a node that is not there is "not found"; EIO,
// ENXIO and ENODEV (no hardware answers behind the node: a UART that is not
// there, an adapter being pulled, /dev/tty without a terminal) keep their
// own words.
SerialStatus openFailure(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return fail(SerialError::NotFound, e);
    case EACCES: case EPERM: return fail(SerialError::AccessDenied, e);
    case EBUSY: return fail(SerialError::InUse, e);
    default: return fail(SerialError::Other, e);
  }
}

// Why a call on an open port failed: these say the device went away.
SerialStatus ioFailure(int e) {
  switch (e) {
    case EIO: case ENXIO: case ENODEV: case EBADF: return fail(SerialError::Removed, e);
    default: return fail(SerialError::Other, e);
  }
}

bool speedOf(uint32_t baud, speed_t& speed) {
  static const struct { uint32_t baud; speed_t speed; } kSpeeds[] = {
      {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
      {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
      {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},
      {921600, B921600}};
  for (const auto& s : kSpeeds)
    if (s.baud == baud) { speed = s.speed; return true; }
  return false;
}

bool sizeOf(uint8_t bits, tcflag_t& size) {
  switch (bits) {
    case 5: size = CS5; return true;
    case 6: size = CS6; return true;
    case 7: size = CS7; return true;
    case 8: size = CS8; return true;
    default: return false;
  }
}

// Raw bytes both ways, no flow control of any kind, the modem lines ignored
// (CLOCAL), so a loose cable neither stops the line nor hangs it up. The
// driver's queues keep their own sizes (Linux has no call to set them). VMIN 1
// with O_NONBLOCK: a read with nothing waiting fails with EAGAIN at once,
// and a read of 0 bytes means the device hung up.
int setLine(int fd, const el::LineSettings& s) {
  termios tio;
  speed_t speed;
  tcflag_t size;
  if (!speedOf(s.baudRate, speed) || !sizeOf(s.dataBits, size)) return EINVAL;
  if (tcgetattr(fd, &tio) != 0) return errno;
  cfmakeraw(&tio);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= size | CLOCAL | CREAD;
  if (s.parity != el::Parity::None) tio.c_cflag |= PARENB;
  if (s.parity == el::Parity::Odd) tio.c_cflag |= PARODD;
  if (s.stopBits == el::StopBits::Two) tio.c_cflag |= CSTOPB;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return errno;
  // tcsetattr succeeds when any part applied: see that all of it did.
  termios now;
  if (tcgetattr(fd, &now) != 0) return errno;
  const tcflag_t kFrame = CSIZE | PARENB | PARODD | CSTOPB;
  if ((now.c_cflag & kFrame) != (tio.c_cflag & kFrame) || cfgetospeed(&now) != speed) return EINVAL;
  return 0;
}

// A pseudo-terminal has no modem lines and refuses these calls.
int setModemLines(int fd, bool dtr, bool rts) {
  int up = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
  int down = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
  for (auto [request, lines] : {std::pair<unsigned long, int>{TIOCMBIS, up}, {TIOCMBIC, down}}) {
    if (lines == 0 || ioctl(fd, request, &lines) == 0) continue;
    if (errno != ENOTTY && errno != EINVAL) return errno;
  }
  return 0;
}

const char* russianText(uint32_t code) {
  switch (code) {
    case ENOENT: return "нет такого устройства";
    case ENOTDIR: return "нет такого пути";
    case ENODEV: return "устройство отсутствует";
    case ENXIO: return "устройство не отвечает";
    case EACCES:
    case EPERM:
      return "нет прав на доступ к порту: добавьте пользователя в группу dialout "
             "(sudo usermod -aG dialout $USER) и войдите в систему заново";
    case EBUSY: return "порт занят другой программой";
    case EIO: return "ошибка ввода-вывода: устройство отключено или не отвечает";
    case ENOTTY: return "это не последовательный порт";
    case EISDIR: return "это папка, а не последовательный порт";
    case ETIMEDOUT: return "устройство не приняло данные вовремя";
    case EBADF: return "порт не открыт";
    case EINVAL: return "устройство не поддерживает такие параметры линии";
    case EAGAIN: return "устройство временно недоступно";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "недостаточно памяти";
    case ENAMETOOLONG: return "слишком длинный путь к устройству";
    case ELOOP: return "слишком много символических ссылок в пути";
    default: return nullptr;
  }
}

class LinuxSerialPort : public el::SerialPort {
 public:
  explicit LinuxSerialPort(const PortDirectory& directory) : directory_(directory) {}
  ~LinuxSerialPort() override { close(); }
  // Only the port list's own names open: any picked name can be looked up as it is.
  std::string portFor(const std::string& picked) const override { return picked; }

  SerialStatus open(const std::string& name, const el::LineSettings& settings) override {
    close();
    std::optional<std::string> path = directory_.pathOf(name);
    if (!path) return fail(SerialError::NotFound, ENOENT);
    int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openFailure(errno);
    SerialStatus status = setUp(fd, settings);
    if (!status.ok()) {
      ::close(fd);
      return status;
    }
    fd_ = fd;
    return {};
  }

  SerialStatus write(const std::string& bytes, uint32_t timeoutMs, size_t& written) override {
    using Clock = std::chrono::steady_clock;
    written = 0;
    if (fd_ < 0) return fail(SerialError::Other, EBADF);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (written < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
      if (n > 0) {
        written += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return ioFailure(errno);
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        // What is still queued would go out late, into the next search step.
        tcflush(fd_, TCOFLUSH);
        return fail(SerialError::TimedOut, ETIMEDOUT);
      }
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left)) < 0) {
        if (errno == EINTR) continue;
        return ioFailure(errno);
      }
      if (p.revents & POLLNVAL) return fail(SerialError::Removed, EBADF);
      if (p.revents & (POLLHUP | POLLERR)) return fail(SerialError::Removed, EIO);
    }
    return {};
  }

  SerialStatus read(size_t maxBytes, std::string& out) override {
    out.clear();
    if (fd_ < 0) return fail(SerialError::Other, EBADF);
    char buf[4096];
    while (out.size() < maxBytes) {
      ssize_t n = ::read(fd_, buf, std::min(sizeof buf, maxBytes - out.size()));
      if (n > 0) {
        out.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      // A hang-up (0 bytes) or an error: what came before it is still
      // given; the next read reports the failure.
      if (!out.empty()) break;
      return n == 0 ? fail(SerialError::Removed, EIO) : ioFailure(errno);
    }
    return {};
  }

  SerialStatus discardInput() override {
    if (fd_ < 0) return fail(SerialError::Other, EBADF);
    return tcflush(fd_, TCIFLUSH) == 0 ? SerialStatus{} : ioFailure(errno);
  }

  void close() override {
    if (fd_ < 0) return;
    // Flushing first keeps close() from waiting for output the line cannot
    // send; the exclusive mode would otherwise outlive this program on a
    // pseudo-terminal and shut other users out.
    tcflush(fd_, TCIOFLUSH);
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }

  std::string errorText(uint32_t code) override {
    if (code == 0) return "";
    if (const char* text = russianText(code)) return el::w1251(text);
    // The C library's words, in the user's language where it has them.
    return el::w1251(std::strerror(static_cast<int>(code)));
  }

 private:
  static SerialStatus setUp(int fd, const el::LineSettings& settings) {
    termios tio;
    if (tcgetattr(fd, &tio) != 0) return openFailure(errno);
    // Whether another program holds the port is decided by a lock on the
    // device, as tio and picocom take it: the kernel lets it go when its
    // holder dies, however it dies. The exclusive mode, set below, keeps
    // other users' programs from even opening the port, but it outlives a
    // killed holder on a pseudo-terminal whose other side lives on: with
    // the lock free, a mode found set is such a leftover, and taken over.
    // (Only root gets this far on a port in exclusive mode.) Where the
    // device takes no lock at all, the mode alone decides.
    bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) return fail(SerialError::InUse, EBUSY);
    int exclusive = 0;
    if (!locked && ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) return fail(SerialError::InUse, EBUSY);
    if (ioctl(fd, TIOCEXCL) != 0) return openFailure(errno);
    int e = setLine(fd, settings);
    if (!e) e = setModemLines(fd, settings.dtr, settings.rts);
    if (!e && tcflush(fd, TCIOFLUSH) != 0) e = errno;
    if (!e) return {};
    ioctl(fd, TIOCNXCL);
    return openFailure(e);
  }

  const PortDirectory& directory_;
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<el::SerialPort> makeLinuxSerialPort(const PortDirectory& directory) {
  return std::make_unique<LinuxSerialPort>(directory);
}

}  // namespace lnx
