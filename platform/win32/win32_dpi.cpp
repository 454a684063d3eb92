#include "platform/win32/win32_dpi.h"

namespace win32 {

namespace {

// A user32 function that older Windows lack, or null.
template <class Fn>
Fn user32(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int systemDpi() {
  if (auto fn = user32<UINT(WINAPI*)()>("GetDpiForSystem")) return int(fn());
  // A system-aware program's screen is at the system's resolution.
  HDC screen = GetDC(nullptr);
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

int windowDpi(HWND hwnd) {
  auto fn = user32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  int dpi = fn && hwnd ? int(fn(hwnd)) : 0;
  return dpi > 0 ? dpi : systemDpi();
}

RECT frameForDpi(DWORD style, DWORD exStyle, int dpi) {
  RECT r{0, 0, 0, 0};
  if (auto fn = user32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi")) {
    if (fn(&r, style, FALSE, exStyle, UINT(dpi))) return r;
  }
  // Without per-monitor support the frame is the system's, at the system's
  // resolution; at any other it is taken in proportion.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int system = systemDpi();
  if (system > 0 && system != dpi)
    r = {MulDiv(r.left, dpi, system), MulDiv(r.top, dpi, system), MulDiv(r.right, dpi, system),
         MulDiv(r.bottom, dpi, system)};
  return r;
}

int metricForDpi(int index, int dpi) {
  if (auto fn = user32<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi")) return fn(index, UINT(dpi));
  int system = systemDpi();
  return system > 0 ? MulDiv(GetSystemMetrics(index), dpi, system) : GetSystemMetrics(index);
}

bool highContrast() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace win32
