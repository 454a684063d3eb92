// Windows entry point: builds the Win32 platform and runs the program.
#include <windows.h>

#include "app/program.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_ports.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/win32_serial.h"
#include "platform/trace.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef BUSY_WAIT_BENCH
  // The benchmarks' yardstick only, never shipped: every wait spins.
  win32::PerformanceClock clock(win32::PerformanceClock::Sleeping::Never);
#else
  win32::PerformanceClock clock;
#endif
  el::setTraceClock(&clock);
  el::traceMark("entry");
  win32::Toolkit ui(instance);
  el::traceMark("common controls");
  win32::ModuleResources resources;
  auto ports = win32::makePortList();
  win32::WaveSound sound;
  ui.devices().onAnyNotice([&sound] { sound.outputsChanged(); });
  auto serial = win32::makeSerialPort();
  auto portDescriptions = win32::makeWin32PortDescriptions();
  el::traceMark("platform");
  el::Platform platform{ui,    clock,   resources,         *ports,
                        sound, *serial, *portDescriptions, ui.devices()};
  // The information box has no icon and no owner window.
  auto showInfo = [](const std::string& text, const std::string& caption) {
    MessageBoxW(nullptr, win32::wide1251(text).c_str(), win32::wide1251(caption).c_str(), MB_OK);
  };
  // The wide command line, converted exactly: through the ANSI one, a
  // look-alike such as "／ih" would arrive as "/ih".
  const wchar_t* line = GetCommandLineW();
  return app::runProgram(platform, win32::utf8FromWide(line, wcslen(line)), showInfo);
}
