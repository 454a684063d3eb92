// The window toolkit on plain Win32. Every text crosses in Windows-1251 and
// goes to the wide functions, so Russian shows whatever the ANSI code page.
#include "platform/win32/win32_toolkit.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/scale.h"
#include "platform/services.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_png.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/win32_text.h"
#include "platform/trace.h"

namespace win32 {

namespace {

const wchar_t kTimerClass[] = L"TxRxFinderTimers";
// How far the combo box's list drops below its edit field.
constexpr int kDropDownHeight = 160;

LRESULT CALLBACK timerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    if (auto* tk = reinterpret_cast<Toolkit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) tk->tick(wp);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

Toolkit::Toolkit(HINSTANCE instance) : instance_(instance) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  registerClasses(instance_);
}

Toolkit::~Toolkit() {
  app_.reset();
  if (timerWindow_) DestroyWindow(timerWindow_);
  for (const Icon& i : icons_)
    if (i.handle) DestroyIcon(i.handle);
}

el::Size Toolkit::screenSize() const {
  // In logical pixels, as the forms are placed.
  double f = el::scaleForDpi(systemDpi());
  return {el::toLogical(GetSystemMetrics(SM_CXSCREEN), f), el::toLogical(GetSystemMetrics(SM_CYSCREEN), f)};
}

std::unique_ptr<WindowState> Toolkit::newState(el::Color color) {
  auto s = std::make_unique<WindowState>();
  s->setColor(color);
  s->fonts = &fonts_;
  return s;
}

HICON Toolkit::icon(const std::string& name, bool big, HWND owner, int dpi) {
  HICON h = nullptr;
  if (!name.empty()) {
    // The same spelling finds it again (another spelling loads a copy).
    auto known = std::find_if(icons_.begin(), icons_.end(), [&](const Icon& i) {
      return i.big == big && i.dpi == dpi && i.name == name;
    });
    if (known != icons_.end()) {
      h = known->handle;
    } else {
      // The system's size for the resolution; the icon picks its nearest image.
      int cx = metricForDpi(big ? SM_CXICON : SM_CXSMICON, dpi);
      int cy = metricForDpi(big ? SM_CYICON : SM_CYSMICON, dpi);
      // Not LR_SHARED: a shared icon comes back at the size it was first loaded.
      h = static_cast<HICON>(LoadImageW(instance_, wide1251(name).c_str(), IMAGE_ICON, cx, cy, 0));
      icons_.push_back({name, big, dpi, h});
    }
  }
  // A form without an icon of its own shows its owner's.
  if (!h && owner)
    h = reinterpret_cast<HICON>(SendMessageW(owner, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
  return h;
}

void Toolkit::createAppWindow(const std::string& caption, const std::string& iconName) {
  auto s = newState(el::Color::of(el::Role::Face));
  s->devices = &devices_;
  // Zero size and off every screen: it exists for its taskbar entry only,
  // and, being a top-level window, for the system's device notices.
  HWND h = CreateWindowExW(WS_EX_APPWINDOW, kAppClass, wide1251(caption).c_str(),
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, -32000, -32000, 0,
                           0, nullptr, nullptr, instance_, nullptr);
  attach(h, s.get());
  int dpi = systemDpi();
  SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon(iconName, true, nullptr, dpi)));
  SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon(iconName, false, nullptr, dpi)));
  appWindow_ = h;
  auto w = std::make_unique<Native<el::NativeWindow>>(std::move(s));
  w->bounds_ = {-32000, -32000, 0, 0};
  app_ = std::move(w);
  ShowWindow(h, SW_SHOWNA);
}

std::unique_ptr<el::NativeForm> Toolkit::createForm(const el::FormOptions& o,
                                                    el::NativeWindow* owner,
                                                    std::function<void()> onClose) {
  auto s = newState(o.color);
  s->onClick = std::move(onClose);
  s->logical = o.bounds;
  s->font = o.font;
  s->iconName = o.iconName;
  // Made at the system's resolution; placed on another monitor, it is laid
  // out again for that one's (Form::moveTo, WM_DPICHANGED).
  s->dpi = systemDpi();
  double f = el::scaleForDpi(s->dpi);
  if (!owner) createAppWindow(o.caption, o.iconName);
  HWND ownerWindow = owner ? handleOf(*owner) : appWindow_;
  // A dialog frame: caption and close box, no sizing border, no min/max box.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  // At 96 DPI the outer size is the schema's, as it always was.
  SIZE size = f == 1 ? SIZE{o.bounds.width, o.bounds.height} : formSizeForDpi(o.bounds, style, exStyle, s->dpi);
  HWND h = CreateWindowExW(exStyle, kFormClass, wide1251(o.caption).c_str(), style,
                           el::toDevice(o.bounds.left, f), el::toDevice(o.bounds.top, f), size.cx, size.cy,
                           ownerWindow, nullptr, instance_, nullptr);
  attach(h, s.get());
  if (f != 1) fitClientArea(h, *s);
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(o.font, s->dpi)), FALSE);
  if (ownerWindow && ownerWindow == appWindow_) {
    if (WindowState* app = stateOf(appWindow_)) app->mainForm = h;
  }
  WindowState* state = s.get();
  auto form = std::make_unique<Form>(std::move(s));
  form->bounds_ = o.bounds;
  // The icons are set when the form is first shown, at the resolution it has
  // then: one that stays hidden (the help window until it is asked for)
  // costs none.
  form->beforeFirstShow = [this, h, state, name = o.iconName, ownerWindow] {
    SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon(name, true, ownerWindow, state->dpi)));
    SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon(name, false, ownerWindow, state->dpi)));
  };
  return form;
}

HWND Toolkit::createChild(el::NativeWindow& parent, const wchar_t* windowClass,
                          const std::string& text, DWORD style, DWORD exStyle,
                          const el::ControlOptions& o, int height, WindowState& state) {
  style |= WS_CHILD;
  if (o.visible) style |= WS_VISIBLE;
  if (!o.enabled) style |= WS_DISABLED;
  state.logical = o.bounds;
  state.font = o.font;
  state.dropDown = height - o.bounds.height;
  HWND parentWindow = handleOf(parent);
  int dpi = dpiOf(parentWindow);
  double f = el::scaleForDpi(dpi);
  el::Rect d = el::toDevice(o.bounds, f);
  // Children are created at the bottom of the Z order, so Tab follows creation order.
  HWND h = CreateWindowExW(exStyle, windowClass, wide1251(text).c_str(), style, d.left, d.top,
                           d.width, el::toDevice(height, f), parentWindow,
                           reinterpret_cast<HMENU>(INT_PTR(nextControlId_++)), instance_, nullptr);
  attach(h, &state);
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get(o.font, dpi)), FALSE);
  return h;
}

std::unique_ptr<el::NativeWindow> Toolkit::createButton(el::NativeWindow& parent,
                                                        const el::ControlOptions& o,
                                                        const std::string& caption,
                                                        std::function<void()> onClick) {
  auto s = newState(o.color);
  s->onClick = std::move(onClick);
  createChild(parent, WC_BUTTONW, caption, BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP, 0, o,
              o.bounds.height, *s);
  auto w = std::make_unique<Native<el::NativeWindow>>(std::move(s));
  w->bounds_ = o.bounds;
  return w;
}

std::unique_ptr<el::NativeWindow> Toolkit::createLabel(el::NativeWindow& parent,
                                                       const el::LabelOptions& o,
                                                       const std::string& text) {
  auto s = newState(o.color);
  DWORD align = o.align == el::Align::Center  ? SS_CENTER
                : o.align == el::Align::Right ? SS_RIGHT
                : o.wordWrap                  ? SS_LEFT
                                              : SS_LEFTNOWORDWRAP;
  // SS_NOPREFIX: "&" is shown as itself, never as a mnemonic.
  createChild(parent, WC_STATICW, text, align | SS_NOPREFIX, 0, o, o.bounds.height, *s);
  auto w = std::make_unique<Native<el::NativeWindow>>(std::move(s));
  w->bounds_ = o.bounds;
  return w;
}

std::unique_ptr<el::NativeCheckBox> Toolkit::createCheckBox(el::NativeWindow& parent,
                                                            const el::ControlOptions& o,
                                                            const std::string& caption) {
  auto s = newState(o.color);
  createChild(parent, WC_BUTTONW, caption, BS_AUTOCHECKBOX | WS_TABSTOP, 0, o, o.bounds.height,
              *s);
  auto w = std::make_unique<CheckBox>(std::move(s));
  w->bounds_ = o.bounds;
  return w;
}

std::unique_ptr<el::NativeComboBox> Toolkit::createComboBox(el::NativeWindow& parent,
                                                            const el::ControlOptions& o,
                                                            std::function<void(int)> onSelect) {
  auto s = newState(o.color);
  s->onSelect = std::move(onSelect);
  // A combo box's window height includes its dropped-down list. Its items
  // are drawn here, so that a note can show beside an item's text; the
  // strings stay the control's own (CBS_HASSTRINGS), so reading an item
  // gives its text alone.
  HWND h = createChild(parent, WC_COMBOBOXW, "",
                       CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                           WS_VSCROLL | WS_TABSTOP,
                       0, o, o.bounds.height + kDropDownHeight, *s);
  matchStandardComboHeights(h);
  auto w = std::make_unique<ComboBox>(std::move(s));
  w->bounds_ = o.bounds;
  return w;
}

std::unique_ptr<el::NativeWindow> Toolkit::createPaintBox(el::NativeWindow& parent,
                                                          const el::PaintBoxOptions& o,
                                                          std::function<void(el::Canvas&)> onPaint) {
  auto s = newState(o.color);
  s->onPaint = std::move(onPaint);
  s->passMouse = !o.acceptsInput;
  createChild(parent, kPaintBoxClass, "", WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, o, o.bounds.height,
              *s);
  auto w = std::make_unique<Native<el::NativeWindow>>(std::move(s));
  w->bounds_ = o.bounds;
  return w;
}

std::unique_ptr<el::Bitmap> Toolkit::loadBitmap(const std::string& name) {
  // A picture is a PNG file among the program's data resources.
  auto file = ModuleResources().find(name, el::kResourceTypeData);
  HBITMAP h = file ? decodePng(file->data(), file->size()) : nullptr;
  if (!h) return nullptr;
  return std::make_unique<GdiBitmap>(h);
}

int Toolkit::startTimer(unsigned intervalMs, std::function<void()> onTick) {
  if (!timerWindow_) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = timerProc;
      wc.hInstance = instance_;
      wc.lpszClassName = kTimerClass;
      RegisterClassExW(&wc);
      registered = true;
    }
    timerWindow_ = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   instance_, nullptr);
    if (!timerWindow_) return 0;
    SetWindowLongPtrW(timerWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  UINT_PTR id = nextTimer_++;
  // WM_TIMER is made only when the queue is otherwise empty and never
  // queued twice: a busy thread gets one late tick, not a backlog.
  if (!SetTimer(timerWindow_, id, intervalMs, nullptr)) return 0;
  timers_.push_back({id, std::move(onTick)});
  return int(id);
}

void Toolkit::stopTimer(int id) {
  if (timerWindow_) KillTimer(timerWindow_, UINT_PTR(id));
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->id == UINT_PTR(id)) {
      timers_.erase(it);
      return;
    }
  }
}

int Toolkit::whenIdle(std::function<void()> fn) {
  // WM_TIMER comes only when no other message, painting included, waits.
  int id = startTimer(0, fn);
  if (id == 0) {
    fn();
    return 0;
  }
  timers_.back().once = true;
  return id;
}

void Toolkit::tick(UINT_PTR id) {
  for (const TimerEntry& t : timers_) {
    if (t.id != id) continue;
    auto onTick = t.onTick;  // the handler may stop its own timer
    if (t.once) stopTimer(int(id));
    onTick();
    return;
  }
}

void Toolkit::runMessageLoop() {
  auto dispatch = [](MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    WindowState* form = root ? stateOf(root) : nullptr;
    if (form && form->tabNavigation) {
      // A held Esc would press the cancel button at the keyboard's repeat
      // rate; only the first press counts (bit 30: the key was down before).
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && (msg.lParam & (1L << 30))) return;
      if (IsDialogMessageW(root, &msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  };
  MSG msg;
  // For the start-up trace: the first time the queue is empty, every window
  // shown has painted (WM_PAINT comes only when nothing else is queued).
  bool awaitingIdle = el::tracing();
  for (;;) {
    if (awaitingIdle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      el::traceMark("main window painted");
      awaitingIdle = false;
    }
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
    // A timer's message comes only when no input or painting waits. Wine
    // may hand it out before it has fetched the input that came while the
    // last tick held the thread: take that input, and its painting, first,
    // as Windows does, so a click is never kept waiting for a second tick.
    if (msg.message == WM_TIMER) {
      MSG first;
      while (PeekMessageW(&first, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_PAINT)) dispatch(first);
    }
    dispatch(msg);
  }
  // The loop's end takes every window down with the application window that
  // owns them all, before the schemas are destroyed.
  if (appWindow_ && IsWindow(appWindow_)) DestroyWindow(appWindow_);
  appWindow_ = nullptr;
}

void Toolkit::postQuit() { PostQuitMessage(0); }

}  // namespace win32
