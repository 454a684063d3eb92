// The yardstick for the benchmarks: the least a Win32 program with one
// dialog-frame window does, built with the program's own compiler and linker
// flags. Start-up time, idle CPU and size of txrx-finder.exe are reported
// against this one.
//
// Built a second time with COMMON_CONTROLS_6 and the program's manifest
// (bare_window_v6), it also pays what the program pays for version 6 of the
// common controls, which tells that cost apart from the program's own.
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
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
