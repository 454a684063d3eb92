// The display's resolution as Windows gives it to a program that declares
// itself DPI-aware (resources/manifest.xml): per monitor on Windows 10 and
// later, the system's one on older Windows, where the per-monitor functions
// do not exist and are looked up at run time instead of linked.
#pragma once
#include <windows.h>

namespace win32 {

// The resolution new windows start at: the primary monitor's at log-on.
int systemDpi();
// The resolution of the monitor the window is on.
int windowDpi(HWND hwnd);
// The frame a window of these styles has around its client area at `dpi`.
RECT frameForDpi(DWORD style, DWORD exStyle, int dpi);
// A system metric (an icon's size) at `dpi`.
int metricForDpi(int index, int dpi);
// Windows' high-contrast mode: every control then takes the system's colours.
bool highContrast();

}  // namespace win32
