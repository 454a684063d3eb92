// Native windows: wrappers, window classes and their window procedures.
// The procedures only decode messages and hand them to the callbacks kept in
// each window's WindowState.
#include "platform/win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "platform/look.h"
#include "platform/scale.h"
#include "platform/scaled_canvas.h"
#include "platform/win32/win32_canvas.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_ports.h"
#include "platform/win32/win32_text.h"

namespace win32 {

const wchar_t kAppClass[] = L"TxRxFinderApp";
const wchar_t kFormClass[] = L"TxRxFinderForm";
const wchar_t kPaintBoxClass[] = L"TxRxFinderPaintBox";

namespace {

const wchar_t kStateProp[] = L"TxRxFinder.State";
constexpr UINT kActivateMainForm = WM_APP + 1;

// Text colour of every control: the program's fonts are all black.
constexpr el::Color kTextColor = el::Color::hex(0x000000);

// Tooltips are Tahoma 8 pt, as the system's own.
const el::Font kTooltipFont{"Tahoma", 8};

double scaleOf(HWND hwnd) { return el::scaleForDpi(dpiOf(hwnd)); }

void detach(HWND hwnd) {
  if (WindowState* s = stateOf(hwnd)) s->hwnd = nullptr;
  RemovePropW(hwnd, kStateProp);
}

// The state of a control reporting its colours: an edit field inside a combo
// box reports through the combo box, so its parent's state stands for it.
WindowState* colorStateOf(HWND control, HWND form) {
  if (WindowState* s = stateOf(control)) return s;
  HWND parent = GetParent(control);
  return parent && parent != form ? stateOf(parent) : nullptr;
}

// The brush of a background colour: the window's own, or the system's.
HBRUSH brushFor(const WindowState& s, el::Color background) {
  return background == s.color || !background.isRole() ? s.brush : GetSysColorBrush(sysColorIndex(background.role));
}

// What a combo box's list shows for an item: its text and, when it has a
// note, a dash and the note.
WideText noteText(const WindowState& s, UINT item) {
  if (item >= s.notes.size() || s.notes[item].empty()) return {};
  return wide1251(" \x97 " + s.notes[item]);  // an em dash in Windows-1251
}

WideText windowText(HWND h) {
  WideText text{size_t(GetWindowTextLengthW(h))};
  GetWindowTextW(h, text.data(), int(text.size()) + 1);
  return text;
}

WideText comboItemText(HWND combo, UINT item) {
  LRESULT len = SendMessageW(combo, CB_GETLBTEXTLEN, item, 0);
  if (len == CB_ERR) return {};
  WideText text{size_t(len)};
  if (SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data())) == CB_ERR) return {};
  return text;
}

// An item of an owner-drawn combo box's list: the name as a standard list
// draws it, then the note in grey.
void drawComboItem(const DRAWITEMSTRUCT& d, const WindowState& s) {
  HDC dc = d.hDC;
  bool hint = s.hintShown && d.itemID == 0;  // the empty list's grey line: never highlighted
  bool selected = (d.itemState & ODS_SELECTED) != 0 && !hint;
  FillRect(dc, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (d.itemID == UINT(-1)) return;
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(d.hwndItem, WM_GETFONT, 0, 0)));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor =
      SetTextColor(dc, GetSysColor(hint ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = d.rcItem;
  r.left += el::toDevice(2, scaleOf(d.hwndItem));
  const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  WideText name = comboItemText(d.hwndItem, d.itemID);
  DrawTextW(dc, name.c_str(), int(name.size()), &r, flags);
  WideText note = noteText(s, d.itemID);
  if (note.size()) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, name.c_str(), int(name.size()), &extent);
    r.left += extent.cx;
    if (!selected) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, note.c_str(), int(note.size()), &r, flags | DT_END_ELLIPSIS);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// Widens the dropped-down list to its longest line, never narrower than
// the box, at most the screen's width.
void fitDroppedList(HWND combo, const WindowState& s) {
  RECT box;
  GetWindowRect(combo, &box);
  int width = box.right - box.left;
  HDC dc = GetDC(combo);
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
  int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WideText note = noteText(s, UINT(i));
    if (!note.size() && !s.hintShown) continue;
    WideText name = comboItemText(combo, UINT(i));
    SIZE a{}, b{};
    GetTextExtentPoint32W(dc, name.c_str(), int(name.size()), &a);
    if (note.size()) GetTextExtentPoint32W(dc, note.c_str(), int(note.size()), &b);
    // The item's margins and room for a scroll bar.
    int dpi = dpiOf(combo);
    width = std::max<int>(width, a.cx + b.cx + el::toDevice(8, el::scaleForDpi(dpi)) +
                                     metricForDpi(SM_CXVSCROLL, dpi));
  }
  SelectObject(dc, oldFont);
  ReleaseDC(combo, dc);
  width = std::min(width, GetSystemMetrics(SM_CXSCREEN));
  SendMessageW(combo, CB_SETDROPPEDWIDTH, WPARAM(width), 0);
}

LRESULT CALLBACK appProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowState* s = stateOf(hwnd);
  switch (msg) {
    case WM_CLOSE:  // from the taskbar entry: close the main form instead
      if (s && s->mainForm) SendMessageW(s->mainForm, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // The invisible window itself takes no input; pass the activation on
      // once this message is done with.
      if (LOWORD(wp) != WA_INACTIVE) PostMessageW(hwnd, kActivateMainForm, 0, 0);
      return 0;
    case kActivateMainForm:
      if (s && s->mainForm && GetActiveWindow() == hwnd && IsWindowVisible(s->mainForm) &&
          IsWindowEnabled(s->mainForm))
        SetActiveWindow(s->mainForm);
      return 0;
    case WM_DEVICECHANGE:
      // Broadcast to top-level windows: ports that came or went. TRUE also
      // grants any request to remove a device.
      if (s && s->devices) s->devices->deliver(wp, lp);
      return TRUE;
    case WM_ENDSESSION:
      // Windows is shutting down: no teardown, the system releases everything.
      if (wp) ExitProcess(0);
      return 0;
    case WM_NCDESTROY:
      detach(hwnd);
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK formProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowState* s = stateOf(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CLOSE:  // close box, Alt+F4, system menu: the form decides, never DefWindowProc
      if (s->onClick) s->onClick();
      return 0;
    case WM_COMMAND: {
      // Esc comes from the dialog manager as the command of the control
      // numbered IDCANCEL (Form::setKeyboard), which it names or not.
      HWND from = reinterpret_cast<HWND>(lp);
      if (!from && LOWORD(wp) == IDCANCEL) from = GetDlgItem(hwnd, IDCANCEL);
      if (from && LOWORD(wp) == IDCANCEL && !IsWindowEnabled(from)) return 0;
      WindowState* c = from ? stateOf(from) : nullptr;
      if (!c) return 0;
      WORD code = HIWORD(wp);
      if (code == BN_CLICKED && c->onClick) c->onClick();
      if (code == CBN_SELCHANGE && c->hintShown) {
        // The empty list's hint is never a selection.
        SendMessageW(c->hwnd, CB_SETCURSEL, WPARAM(-1), 0);
        SetWindowTextW(c->hwnd, L"");
      } else if (code == CBN_SELCHANGE && c->onSelect) {
        c->onSelect(int(SendMessageW(c->hwnd, CB_GETCURSEL, 0, 0)));
      }
      if (code == CBN_DROPDOWN) {
        // Sent before the list is measured and shown: it may still change.
        if (c->onDropDown) c->onDropDown();
        if (c->hwnd) fitDroppedList(c->hwnd, *c);
      }
      return 0;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      WindowState* c = item->CtlType == ODT_COMBOBOX ? stateOf(item->hwndItem) : nullptr;
      if (!c) break;
      drawComboItem(*item, *c);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      WindowState* c = colorStateOf(reinterpret_cast<HWND>(lp), hwnd);
      if (!c || !c->brush) break;
      HDC dc = reinterpret_cast<HDC>(wp);
      el::ShownColours shown = el::shownColours(c->color, c->hasTextColor ? c->textColor : kTextColor,
                                                highContrast());
      SetTextColor(dc, colorRef(shown.text));
      SetBkColor(dc, colorRef(shown.background));
      return reinterpret_cast<LRESULT>(brushFor(*c, shown.background));
    }
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      el::ShownColours shown = el::shownColours(s->color, kTextColor, highContrast());
      FillRect(reinterpret_cast<HDC>(wp), &rc, brushFor(*s, shown.background));
      return 1;
    }
    case WM_DPICHANGED:
      // Moved onto a monitor of another resolution (per-monitor awareness):
      // the same window, its sizes and fonts in the new device pixels.
      layOutForDpi(hwnd, LOWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // High contrast switched on or off, or another scheme: the controls
      // learn of it and everything is drawn again in the colours now due.
      if (msg == WM_SYSCOLORCHANGE)
        EnumChildWindows(hwnd, [](HWND child, LPARAM) -> BOOL {
          SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
          return TRUE;
        }, 0);
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
      break;
    case WM_ACTIVATE:
      // Like a dialog: the focus goes back to the control that had it.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) s->lastFocus = focus;
      } else if (!HIWORD(wp)) {
        HWND target = s->lastFocus;
        if (!target || !IsWindow(target) || !IsChild(hwnd, target))
          target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        SetFocus(target ? target : hwnd);
      }
      return 0;
    case WM_NCDESTROY:
      detach(hwnd);
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void paint(HWND hwnd, WindowState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  if (w > 0 && h > 0) {
    // Drawn off screen and copied in one piece, so the picture never flickers.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP buffer = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, buffer);
    FillRect(mem, &rc, s.brush);
    GdiCanvas canvas(mem);
    // On a scaled display the element still draws in its logical pixels.
    double factor = scaleOf(hwnd);
    if (s.onPaint && factor == 1) s.onPaint(canvas);
    if (s.onPaint && factor != 1) {
      el::ScaledCanvas scaled(canvas, factor);
      s.onPaint(scaled);
    }
    BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(buffer);
    DeleteDC(mem);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK paintBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowState* s = stateOf(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCHITTEST:
      if (s->passMouse) return HTTRANSPARENT;
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_NCDESTROY:
      detach(hwnd);
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A control's part as the tooltip knows it: every control has one tool per
// part, under the id 1.
TTTOOLINFOW toolOf(HWND part) {
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;  // accepted by every version of the control
  ti.hwnd = part;
  ti.uId = 1;
  return ti;
}

}  // namespace

void WindowState::setColor(el::Color c) {
  if (ownBrush && brush) DeleteObject(brush);
  color = c;
  ownBrush = !c.isRole();
  brush = c.isRole() ? GetSysColorBrush(sysColorIndex(c.role)) : CreateSolidBrush(colorRef(c));
}

WindowState::~WindowState() {
  if (ownBrush && brush) DeleteObject(brush);
  for (HICON icon : scaledIcons)
    if (icon) DestroyIcon(icon);
}

WindowState* stateOf(HWND hwnd) { return static_cast<WindowState*>(GetPropW(hwnd, kStateProp)); }

void attach(HWND hwnd, WindowState* state) {
  state->hwnd = hwnd;
  SetPropW(hwnd, kStateProp, state);
}

void registerClasses(HINSTANCE instance) {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpfnWndProc = appProc;
  wc.lpszClassName = kAppClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = formProc;
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = paintBoxProc;
  wc.lpszClassName = kPaintBoxClass;
  RegisterClassExW(&wc);
}

HWND handleOf(el::NativeWindow& w) {
  return static_cast<HWND>(w.nativeHandle());
}

void Owned::destroy() {
  // The application window takes every window down with it when the loop
  // ends; what is left here is only what still exists.
  if (s_->tooltip && IsWindow(s_->tooltip)) DestroyWindow(s_->tooltip);
  HWND h = s_->hwnd;
  if (h && IsWindow(h)) {
    RemovePropW(h, kStateProp);
    s_->hwnd = nullptr;
    DestroyWindow(h);
  }
}

template <class Base>
Native<Base>::~Native() {
  destroy();
}

template <class Base>
void Native<Base>::setText(const std::string& text) {
  if (!s_->hwnd) return;
  WideText wide = wide1251(text);
  // The same text again would only repaint the control, and every search
  // tick sets its button's caption and the echo label.
  if (wcscmp(windowText(s_->hwnd).c_str(), wide.c_str()) == 0) return;
  SetWindowTextW(s_->hwnd, wide.c_str());
}

template <class Base>
void Native<Base>::setVisible(bool visible) {
  if (s_->hwnd) ShowWindow(s_->hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

template <class Base>
bool Native<Base>::visible() const {
  return s_->hwnd && IsWindowVisible(s_->hwnd);
}

template <class Base>
void Native<Base>::invalidate() {
  if (s_->hwnd) InvalidateRect(s_->hwnd, nullptr, FALSE);
}

template <class Base>
void Native<Base>::setColor(el::Color c) {
  s_->setColor(c);
  invalidate();
}

template <class Base>
void Native<Base>::setTooltip(const std::string& text) {
  setTooltipText(text);
}

void Owned::setTooltipText(const std::string& text) {
  HWND tool = s_->hwnd;
  if (!tool) return;
  // The tool itself and, for a combo box, its edit field, where the pointer rests.
  HWND parts[2] = {tool, GetWindow(tool, GW_CHILD)};
  if (text.empty()) {
    if (s_->tooltip) DestroyWindow(s_->tooltip);
    s_->tooltip = nullptr;
    return;
  }
  WideText wide = wide1251(text);
  if (!s_->tooltip) {
    // A static control lets the mouse fall through to its parent unless it
    // notifies, and then its tooltip never sees the pointer rest on it.
    wchar_t cls[16] = L"";
    GetClassNameW(tool, cls, 16);
    if (!lstrcmpiW(cls, WC_STATICW))
      SetWindowLongPtrW(tool, GWL_STYLE, GetWindowLongPtrW(tool, GWL_STYLE) | SS_NOTIFY);
    s_->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  GetAncestor(tool, GA_ROOT), nullptr,
                                  reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(tool, GWLP_HINSTANCE)),
                                  nullptr);
    if (!s_->tooltip) return;
    for (HWND part : parts) {
      if (!part) continue;
      TTTOOLINFOW ti = toolOf(part);
      ti.uFlags = TTF_SUBCLASS;  // the control sees the mouse through the tool's own messages
      ti.lpszText = wide.data();
      GetClientRect(part, &ti.rect);
      SendMessageW(s_->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    SendMessageW(s_->tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(500, 0));
    SendMessageW(s_->tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(5000, 0));
    // A long failure text wraps at its blanks instead of running off the screen.
    SendMessageW(s_->tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
    if (s_->fonts)
      SendMessageW(s_->tooltip, WM_SETFONT,
                   reinterpret_cast<WPARAM>(s_->fonts->get(kTooltipFont, dpiOf(tool))), FALSE);
    return;
  }
  for (HWND part : parts) {
    if (!part) continue;
    TTTOOLINFOW ti = toolOf(part);
    ti.lpszText = wide.data();
    SendMessageW(s_->tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

template <class Base>
double Native<Base>::scale() const {
  return scaleOf(s_->hwnd);
}

template <class Base>
void Native<Base>::setTextColor(el::Color c) {
  s_->textColor = c;
  s_->hasTextColor = true;
  invalidate();
}

template class Native<el::NativeWindow>;
template class Native<el::NativeForm>;
template class Native<el::NativeCheckBox>;
template class Native<el::NativeComboBox>;

void Form::showActive() {
  if (beforeFirstShow) {
    auto once = std::move(beforeFirstShow);
    beforeFirstShow = nullptr;
    once();
  }
  ShowWindow(s_->hwnd, SW_SHOW);
  SetForegroundWindow(s_->hwnd);
  SetActiveWindow(s_->hwnd);
}

void Form::hide() { ShowWindow(s_->hwnd, SW_HIDE); }

void Form::activate() {
  if (!IsWindowVisible(s_->hwnd)) return;
  SetForegroundWindow(s_->hwnd);
  SetActiveWindow(s_->hwnd);
}

void Form::moveTo(int left, int top) {
  double f = el::scaleForDpi(s_->dpi);
  SetWindowPos(s_->hwnd, nullptr, el::toDevice(left, f), el::toDevice(top, f), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Placed on a monitor of another resolution than the one it was made for.
  int dpi = windowDpi(s_->hwnd);
  if (dpi != s_->dpi) layOutForDpi(s_->hwnd, dpi, nullptr);
}

void Form::setKeyboard(const std::vector<el::NativeWindow*>& order, el::NativeWindow* cancel) {
  s_->tabNavigation = true;
  // The dialog manager walks the tab stops in Z order: the listed controls
  // go to the top in their order, and only they are tab stops.
  for (HWND c = GetWindow(s_->hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    SetWindowLongPtrW(c, GWL_STYLE, GetWindowLongPtrW(c, GWL_STYLE) & ~LONG_PTR(WS_TABSTOP));
  HWND after = HWND_TOP;
  for (el::NativeWindow* w : order) {
    HWND h = handleOf(*w);
    SetWindowLongPtrW(h, GWL_STYLE, GetWindowLongPtrW(h, GWL_STYLE) | WS_TABSTOP);
    SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = h;
  }
  // And it takes Esc for the control numbered IDCANCEL.
  if (cancel) SetWindowLongPtrW(handleOf(*cancel), GWLP_ID, IDCANCEL);
}

void Form::focus(el::NativeWindow& control) {
  HWND h = handleOf(control);
  s_->lastFocus = h;  // what WM_ACTIVATE gives the focus to
  // A push button becomes the default one, which Enter presses, as when
  // the dialog manager's Tab brings the focus to it.
  if (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) {
    for (HWND c = GetWindow(s_->hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (SendMessageW(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageW(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  if (GetActiveWindow() == s_->hwnd) SetFocus(h);
}

bool Form::isActive() const { return s_->hwnd && GetActiveWindow() == s_->hwnd; }

el::Rect Form::bounds() const {
  RECT r;
  if (!s_->hwnd || !GetWindowRect(s_->hwnd, &r)) return bounds_;
  double f = el::scaleForDpi(s_->dpi);
  return {el::toLogical(r.left, f), el::toLogical(r.top, f), el::toLogical(r.right - r.left, f),
          el::toLogical(r.bottom - r.top, f)};
}

bool CheckBox::checked() const {
  return SendMessageW(s_->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::setChecked(bool on) {
  SendMessageW(s_->hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ComboBox::setEmptyHint(const std::string& text) {
  hideHint();
  s_->hint = text;
  if (itemCount() == 0) showHint();
}

void ComboBox::showHint() {
  if (s_->hint.empty() || s_->hintShown) return;
  SendMessageW(s_->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide1251(s_->hint).c_str()));
  s_->notes.assign(1, std::string());
  s_->hintShown = true;
}

void ComboBox::hideHint() {
  if (!s_->hintShown) return;
  s_->hintShown = false;
  SendMessageW(s_->hwnd, CB_DELETESTRING, 0, 0);
  s_->notes.clear();
}

void ComboBox::addItem(const std::string& text) {
  hideHint();
  LRESULT i = SendMessageW(s_->hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide1251(text).c_str()));
  if (i >= 0 && size_t(i) <= s_->notes.size()) s_->notes.insert(s_->notes.begin() + i, std::string());
}

void ComboBox::removeItem(int index) {
  if (s_->hintShown) return;
  HWND h = s_->hwnd;
  int selected = selectedIndex();
  WideText edit = windowText(h);
  if (SendMessageW(h, CB_DELETESTRING, WPARAM(index), 0) == CB_ERR) return;
  if (index >= 0 && size_t(index) < s_->notes.size()) s_->notes.erase(s_->notes.begin() + index);
  // The list keeps its selection on its item on its own; this makes sure of
  // it, and of the edit field, which a selection set anew would overwrite.
  int wanted = selected == index ? -1 : selected > index ? selected - 1 : selected;
  if (selectedIndex() != wanted) SendMessageW(h, CB_SETCURSEL, WPARAM(wanted), 0);
  if (wcscmp(windowText(h).c_str(), edit.c_str()) != 0) SetWindowTextW(h, edit.c_str());
  if (itemCount() == 0) showHint();
}

void ComboBox::setItemNote(int index, const std::string& note) {
  if (index < 0 || size_t(index) >= s_->notes.size()) return;
  s_->notes[size_t(index)] = note;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(s_->hwnd, &info) && info.hwndList) InvalidateRect(info.hwndList, nullptr, TRUE);
}

std::string ComboBox::itemNote(int index) const {
  if (s_->hintShown || index < 0 || size_t(index) >= s_->notes.size()) return {};
  return s_->notes[size_t(index)];
}

void matchStandardComboHeights(HWND combo) {
  // A standard combo box of the same font, never shown, says what they are.
  // A simple one: its list is a child window, where a drop-down one's list
  // is a pop-up window, which Wine makes a window of its own on the X
  // server (some 20 ms of start-up); the field and item heights are the same.
  HWND probe = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | CBS_SIMPLE, 0, 0, 10, 100,
                               GetParent(combo), nullptr,
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(combo, GWLP_HINSTANCE)),
                               nullptr);
  if (!probe) return;
  SendMessageW(probe, WM_SETFONT, SendMessageW(combo, WM_GETFONT, 0, 0), FALSE);
  LRESULT field = SendMessageW(probe, CB_GETITEMHEIGHT, WPARAM(-1), 0);
  LRESULT item = SendMessageW(probe, CB_GETITEMHEIGHT, 0, 0);
  DestroyWindow(probe);
  if (field > 0) {
    SendMessageW(combo, CB_SETITEMHEIGHT, WPARAM(-1), field);
    // Wine makes the selection field 2 px taller than asked (measured);
    // whatever a system adds comes off again.
    LRESULT got = SendMessageW(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0);
    if (got > 0 && got != field) SendMessageW(combo, CB_SETITEMHEIGHT, WPARAM(-1), 2 * field - got);
  }
  if (item > 0) SendMessageW(combo, CB_SETITEMHEIGHT, 0, item);
}

int ComboBox::itemCount() const {
  if (s_->hintShown) return 0;
  LRESULT n = SendMessageW(s_->hwnd, CB_GETCOUNT, 0, 0);
  return n == CB_ERR ? 0 : int(n);
}

int ComboBox::selectedIndex() const {
  if (s_->hintShown) return -1;
  LRESULT i = SendMessageW(s_->hwnd, CB_GETCURSEL, 0, 0);
  return i == CB_ERR ? -1 : int(i);
}

void ComboBox::select(int index) {
  if (!s_->hintShown) SendMessageW(s_->hwnd, CB_SETCURSEL, WPARAM(index), 0);
}

std::string ComboBox::itemText(int index) const {
  if (s_->hintShown) return {};
  WideText text = comboItemText(s_->hwnd, UINT(index));
  return from1251Wide(text.c_str(), wcslen(text.c_str()));
}

void ComboBox::clear() {
  SendMessageW(s_->hwnd, CB_RESETCONTENT, 0, 0);
  s_->notes.clear();
  s_->hintShown = false;
  showHint();
}

Fonts::~Fonts() {
  for (Entry& e : fonts_) DeleteObject(e.handle);
}

HFONT Fonts::get(const el::Font& font, int dpi) {
  for (Entry& e : fonts_)
    if (e.name == font.name && e.points == font.points && e.dpi == dpi) return e.handle;
  HFONT handle = createFont(font.name, el::fontPixelsAt(font.points, el::scaleForDpi(dpi)));
  fonts_.push_back({font.name, font.points, dpi, handle});
  return handle;
}

int dpiOf(HWND hwnd) {
  HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  WindowState* s = root ? stateOf(root) : nullptr;
  return s ? s->dpi : systemDpi();
}

SIZE formSizeForDpi(const el::Rect& logical, DWORD style, DWORD exStyle, int dpi) {
  // The client area keeps its logical size; the frame is the system's at
  // that resolution (a title bar is not simply scaled).
  RECT at96 = frameForDpi(style, exStyle, 96), frame = frameForDpi(style, exStyle, dpi);
  double f = el::scaleForDpi(dpi);
  int clientW = logical.width - (at96.right - at96.left), clientH = logical.height - (at96.bottom - at96.top);
  return {el::toDevice(clientW, f) + frame.right - frame.left, el::toDevice(clientH, f) + frame.bottom - frame.top};
}

// The frame a system draws may differ from what it says it is: the outer
// size is corrected until the client area is right.
void fitClientArea(HWND form, const WindowState& s) {
  RECT at96 = frameForDpi(DWORD(GetWindowLongPtrW(form, GWL_STYLE)),
                          DWORD(GetWindowLongPtrW(form, GWL_EXSTYLE)), 96);
  double f = el::scaleForDpi(s.dpi);
  int wantW = el::toDevice(s.logical.width - (at96.right - at96.left), f);
  int wantH = el::toDevice(s.logical.height - (at96.bottom - at96.top), f);
  RECT client, outer;
  GetClientRect(form, &client);
  GetWindowRect(form, &outer);
  int dw = wantW - client.right, dh = wantH - client.bottom;
  if (dw || dh)
    SetWindowPos(form, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

struct Relayout {
  HWND form;
  int dpi;
};

BOOL CALLBACK layOutChild(HWND child, LPARAM lp) {
  const auto& r = *reinterpret_cast<const Relayout*>(lp);
  WindowState* s = stateOf(child);
  if (!s || !s->fonts) return TRUE;  // a part of a control: the control moves it
  double f = el::scaleForDpi(r.dpi);
  el::Rect d = el::toDevice(s->logical, f);
  SetWindowPos(child, nullptr, d.left, d.top, d.width, el::toDevice(s->logical.height + s->dropDown, f),
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(s->fonts->get(s->font, r.dpi)), FALSE);
  wchar_t cls[16] = L"";
  GetClassNameW(child, cls, 16);
  if (!lstrcmpiW(cls, WC_COMBOBOXW)) matchStandardComboHeights(child);
  if (s->tooltip) {
    SendMessageW(s->tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(s->fonts->get(kTooltipFont, r.dpi)), FALSE);
    HWND parts[2] = {child, GetWindow(child, GW_CHILD)};
    for (HWND part : parts) {
      if (!part) continue;
      TTTOOLINFOW ti = toolOf(part);
      GetClientRect(part, &ti.rect);
      SendMessageW(s->tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
  }
  return TRUE;
}

// The icon's image nearest the system's sizes at the form's resolution; a
// form without an icon of its own takes its owner's, as when it was made.
void setIconsForDpi(HWND form, WindowState& s) {
  const int kinds[2] = {ICON_BIG, ICON_SMALL};
  for (int i = 0; i < 2; ++i) {
    HICON icon = nullptr;
    if (!s.iconName.empty()) {
      bool big = kinds[i] == ICON_BIG;
      icon = static_cast<HICON>(LoadImageW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form, GWLP_HINSTANCE)),
                                           wide1251(s.iconName).c_str(), IMAGE_ICON,
                                           metricForDpi(big ? SM_CXICON : SM_CXSMICON, s.dpi),
                                           metricForDpi(big ? SM_CYICON : SM_CYSMICON, s.dpi), 0));
    } else if (HWND owner = GetWindow(form, GW_OWNER)) {
      SendMessageW(form, WM_SETICON, WPARAM(kinds[i]), SendMessageW(owner, WM_GETICON, WPARAM(kinds[i]), 0));
      continue;
    }
    if (!icon) continue;
    SendMessageW(form, WM_SETICON, WPARAM(kinds[i]), reinterpret_cast<LPARAM>(icon));
    if (s.scaledIcons[i]) DestroyIcon(s.scaledIcons[i]);
    s.scaledIcons[i] = icon;
  }
}

}  // namespace

void layOutForDpi(HWND form, int dpi, const RECT* at) {
  WindowState* s = stateOf(form);
  if (!s || dpi <= 0) return;
  s->dpi = dpi;
  RECT now;
  GetWindowRect(form, &now);
  SIZE size = formSizeForDpi(s->logical, DWORD(GetWindowLongPtrW(form, GWL_STYLE)),
                             DWORD(GetWindowLongPtrW(form, GWL_EXSTYLE)), dpi);
  SetWindowPos(form, nullptr, at ? at->left : now.left, at ? at->top : now.top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  fitClientArea(form, *s);
  if (s->fonts) SendMessageW(form, WM_SETFONT, reinterpret_cast<WPARAM>(s->fonts->get(s->font, dpi)), FALSE);
  setIconsForDpi(form, *s);
  Relayout r{form, dpi};
  EnumChildWindows(form, layOutChild, reinterpret_cast<LPARAM>(&r));
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

}  // namespace win32
