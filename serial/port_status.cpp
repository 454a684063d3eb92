#include "serial/port_status.h"

#include <algorithm>

#include "platform/text1251.h"

namespace serial {

using el::PortFailure;
using el::SerialError;

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  return s;
}

// The captions of a search that sends nothing, by why. Each must fit the
// 105-pixel search buttons: the end-to-end text-fit tests measure every
// caption of this table in them. A reason more is a line more.
struct HeldWords {
  SerialError heldBy;
  const char* utf8;
};
constexpr HeldWords kHeldCaptions[] = {
    {SerialError::NotFound, "Нет порта"},
    {SerialError::AccessDenied, "Нет доступа"},
    {SerialError::InUse, "Порт занят"},
    {SerialError::Removed, "Кабель отключён"},
    {SerialError::TimedOut, "Линия стоит"},  // a write given up: the line takes nothing
};
constexpr const char* kOtherHeldCaption = "Ошибка порта";
}  // namespace

std::string heldCaption(SerialError heldBy) {
  for (const HeldWords& w : kHeldCaptions)
    if (w.heldBy == heldBy) return el::w1251(w.utf8);
  return el::w1251(kOtherHeldCaption);
}

std::string failureText(const PortFailure& f, const std::string& systemText) {
  // Nothing was picked: there is no port in the list (ComAsync::open).
  if (f.port.empty()) return el::w1251("Нет порта: подключите кабель, и он появится в списке.");
  std::string text;
  switch (f.op) {
    case PortFailure::Op::Open: text = el::w1251("Не удалось открыть порт "); break;
    case PortFailure::Op::Write: text = el::w1251("Ошибка записи в порт "); break;
    case PortFailure::Op::Read: text = el::w1251("Ошибка чтения из порта "); break;
  }
  text += f.port + ": ";
  switch (f.status.error) {
    case SerialError::NotFound: return text + el::w1251("порт не найден.");
    case SerialError::AccessDenied:
      // The system may say more, e.g. Linux's hint to join the dialout group.
      if (!trimmed(systemText).empty()) return text + trimmed(systemText) + ".";
      return text + el::w1251("нет прав на доступ к порту.");
    case SerialError::InUse: return text + el::w1251("порт занят другой программой.");
    case SerialError::Removed: return text + el::w1251("устройство отключено.");
    case SerialError::TimedOut:
      // A write that does not end in twice its time on the line: the far end
      // stopped taking bytes (a stalled line, flow held by the device).
      if (f.op == PortFailure::Op::Write) return text + el::w1251("линия не принимает данные.");
      return text + el::w1251("устройство не ответило вовремя.");
    case SerialError::None:
    case SerialError::Other: break;
  }
  std::string sys = trimmed(systemText);
  if (sys.empty()) sys = el::w1251("ошибка");
  return text + sys + el::w1251(" (код ") + std::to_string(f.status.code) + ").";
}

std::string tooltipText(const std::string& text) {
  constexpr size_t kTail = (kTipRun - 3) / 2, kHead = kTipRun - 3 - kTail;
  std::string out;
  for (size_t i = 0; i <= text.size();) {
    size_t end = std::min(text.find(' ', i), text.size());
    if (end - i > kTipRun)
      out.append(text, i, kHead).append("...").append(text, end - kTail, kTail);
    else
      out.append(text, i, end - i);
    if (end < text.size()) out += ' ';
    i = end + 1;
  }
  if (out.size() > kTipLength) out = out.substr(0, kTipLength - 3) + "...";
  return out;
}

std::string timerFailureText() {
  return el::w1251("Не удалось запустить таймер: поиск не может работать.");
}

}  // namespace serial
