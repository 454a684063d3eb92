#include "serial/port_status.h"

#include <algorithm>

#include "elements/text1251.h"

namespace serial {

using el::PortFailure;
namespace syserr = el::syserr;

namespace {

enum class Reason { NotFound, InUse, Removed, TimedOut, Other };

bool isAnyOf(uint32_t code, std::initializer_list<uint32_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

Reason reasonOf(const PortFailure& f) {
  if (f.timedOut) return Reason::TimedOut;
  if (isAnyOf(f.error, {syserr::kBadCommand, syserr::kGenFailure, syserr::kNoSuchDevice,
                        syserr::kIoDevice, syserr::kDeviceNotConnected, syserr::kDeviceRemoved}))
    return Reason::Removed;
  if (f.op == PortFailure::Op::Open) {
    if (isAnyOf(f.error, {syserr::kFileNotFound, syserr::kPathNotFound})) return Reason::NotFound;
    if (isAnyOf(f.error, {syserr::kAccessDenied, syserr::kSharingViolation})) return Reason::InUse;
  } else if (isAnyOf(f.error, {syserr::kFileNotFound, syserr::kAccessDenied,
                               syserr::kInvalidHandle, syserr::kNotReady})) {
    // On a port that was open these mean the adapter has gone (a pulled
    // USB adapter reports one of them, depending on its driver; Wine says
    // "not ready" when the pseudo-terminal behind the port has ended).
    return Reason::Removed;
  }
  return Reason::Other;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  return s;
}

}  // namespace

std::string failureText(const PortFailure& f, const std::string& systemText) {
  std::string text;
  switch (f.op) {
    case PortFailure::Op::Open: text = el::w1251("Не удалось открыть порт "); break;
    case PortFailure::Op::Write: text = el::w1251("Ошибка записи в порт "); break;
    case PortFailure::Op::Read: text = el::w1251("Ошибка чтения из порта "); break;
  }
  text += f.port + ": ";
  switch (reasonOf(f)) {
    case Reason::NotFound: return text + el::w1251("порт не найден.");
    case Reason::InUse: return text + el::w1251("порт занят другой программой.");
    case Reason::Removed: return text + el::w1251("устройство отключено.");
    case Reason::TimedOut: return text + el::w1251("устройство не ответило вовремя.");
    case Reason::Other: break;
  }
  std::string sys = trimmed(systemText);
  if (sys.empty()) sys = el::w1251("ошибка");
  return text + sys + el::w1251(" (код ") + std::to_string(f.error) + ").";
}

std::string timerFailureText() {
  return el::w1251("Не удалось запустить таймер: поиск не может работать.");
}

void PortStatus::show(Source source, const std::string& text) {
  source_ = source;
  if (text == text_) return;  // a search repeats its failure every tick
  text_ = text;
  label_.setTextColor(kFailedColor);
  label_.setTooltip(text_);
  box_.setTooltip(text_);
}

void PortStatus::clear(Source source) {
  if (text_.empty() || source != source_) return;
  text_.clear();
  label_.setTextColor(kNormalTextColor);
  label_.setTooltip("");
  box_.setTooltip("");
}

}  // namespace serial
