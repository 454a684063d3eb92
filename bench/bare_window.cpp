// The yardstick for the benchmarks: the least a Win32 program with one
// dialog-frame window does, built with the program's own compiler and linker
// flags. Start-up time, idle CPU and size of txrx-finder.exe are reported
// against this one.
//
// Built a second time with COMMON_CONTROLS_6 and the program's manifest
// (bare_window_v6), it also pays what the program pays for version 6 of the
// common controls, which tells that cost apart from the program's own. A
// third time with MAIN_WINDOW_BUTTONS as well (bare_window_buttons), it has
// the main window's five push buttons, placed, styled and lettered as the
// program's: what Wine's buttons cost, without the program around them. A
// fourth time with MAIN_WINDOW_CONTROLS too (bare_window_controls), it has
// all eleven of the main window's standard controls at their places: the
// five buttons, three static texts, the check box, the drop-down list and
// one drawing area (a static frame), the fair floor of the start-up rows.
#include <windows.h>
#ifdef COMMON_CONTROLS_6
#include <commctrl.h>
#endif

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef COMMON_CONTROLS_6
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
#endif
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpfnWndProc = windowProc;
  wc.lpszClassName = L"BareWindow";
  RegisterClassExW(&wc);
  // The main window's frame and outer size: caption and close box only.
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME, wc.lpszClassName, L"Bare window",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 281, 188, nullptr,
                              nullptr, instance, nullptr);
#ifdef MAIN_WINDOW_BUTTONS
  HFONT font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
  // Client-area top of each; all at x 165, 105 x 20.
  const struct {
    int top;
    const wchar_t* caption;
  } buttons[] = {{133, L"\u0417\u0430\u043a\u0440\u044b\u0442\u044c"},
                 {63, L"\u0418\u0441\u043a\u0430\u0442\u044c TX"},
                 {110, L"\u0421\u0442\u043e\u043f"},
                 {39, L"\u041f\u043e\u043c\u043e\u0449\u044c"},
                 {87, L"\u0418\u0441\u043a\u0430\u0442\u044c RX"}};
  int id = 1;
  for (const auto& b : buttons) {
    HWND button = CreateWindowExW(0, L"BUTTON", b.caption,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE,
                                  165, b.top, 105, 20, hwnd, reinterpret_cast<HMENU>(INT_PTR(id++)),
                                  instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
#ifdef MAIN_WINDOW_CONTROLS
  const struct {
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
    int left, top, width, height;
  } controls[] = {
      {L"STATIC", L"\u041f\u043e\u0440\u0442", SS_LEFT, 10, 12, 28, 17},
      {L"STATIC", L"12345", SS_LEFT, 410, 580, 50, 15},
      {L"STATIC", L"", SS_LEFT, 20, 175, 655, 30},
      {L"BUTTON", L"\u0417\u0432\u0443\u043a TX -- RX", BS_AUTOCHECKBOX | WS_TABSTOP, 180, 7, 90, 20},
      {L"COMBOBOX", L"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 45, 9, 60, 181},
      {L"STATIC", L"", SS_GRAYFRAME, 5, 40, 154, 115},
  };
  for (const auto& c : controls) {
    HWND control = CreateWindowExW(0, c.windowClass, c.text, WS_CHILD | WS_VISIBLE | c.style, c.left,
                                   c.top, c.width, c.height, hwnd,
                                   reinterpret_cast<HMENU>(INT_PTR(id++)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
#endif
#endif
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
