// Linux entry point: builds the GTK platform and runs the program.
#include <cstdio>
#include <string>

#include "app/program.h"
#include "app/version.h"
#include "platform/linux/device_options.h"
#include "platform/linux/linux_serial.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_toolkit.h"
#include "platform/trace.h"

namespace {

// The command line as the program reads it on Windows: blank-separated,
// each argument quoted when it holds a blank.
std::string commandLine(int argc, char** argv) {
  // A fixed name takes argv[0]'s place as the first token, which firstArgument skips.
  std::string line = "txrx-finder";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    line += ' ';
    // A non-empty argument without a blank or tab is appended bare; any other is wrapped in double
    // quotes. For example, argv {"x", "a b", ""} gives `txrx-finder "a b" ""`, whose first
    // argument reads back as `a b`.
    line += a.find_first_of(" \t") == std::string::npos && !a.empty() ? a : '"' + a + '"';
  }
  return line;
}

const char kUsage[] =
    "Использование: txrx-finder [--device ПУТЬ]... [/ih]\n"
    "Поиск проводов TX и RX кабеля USB-UART для прошивки: поиск TX шлёт блок\n"
    "нулевых байтов каждые 800 мс (светодиод пробника мигает на проводе TX),\n"
    "поиск RX ловит эхо пробного текста (стрелка дёргается на проводе RX).\n"
    "\n"
    "  --device ПУТЬ  добавить в список портов устройство, которого в нём нет\n"
    "                 (например /dev/ttyXRUSB0 или псевдотерминал); можно\n"
    "                 указать несколько раз\n"
    "  /ih            первым параметром: окно сведений о программе\n"
    "  --help         эта справка\n"
    "  --version      версия программы\n"
    "\n"
    "Порт открывается на 9600 бод, 8N1. Нужны права на порт: пользователь в\n"
    "группе dialout (sudo usermod -aG dialout $USER, затем войти снова).\n"
    "Подробнее: man txrx-finder.\n";

}  // namespace

int main(int argc, char** argv) {
  lnx::MonotonicClock clock;
  el::setTraceClock(&clock);
  el::traceMark("entry");
  // Parsed before anything else starts, so that help, version and errors need neither GTK nor the
  // ports.
  lnx::DeviceOptions options = lnx::parseDeviceOptions(argc, argv);
  // Answered before GTK starts: no display is needed for them.
  if (options.request == lnx::DeviceOptions::Request::Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.request == lnx::DeviceOptions::Request::Version) {
    std::printf("txrx-finder %s\n", TXRX_VERSION);
    return 0;
  }
  // Checked after help and version, so those two are answered first. Exit code 2 tells a bad
  // option apart from a GTK start failure, which returns 1.
  if (!options.error.empty()) {
    std::fprintf(stderr, "txrx-finder: %s\n", options.error.c_str());
    return 2;
  }
  if (!lnx::startGtk(&argc, &argv)) return 1;
  lnx::EmbeddedResources resources;
  lnx::Toolkit ui(resources);
  lnx::AlsaSound sound;
  el::traceMark("sound");
  lnx::PortDirectory ports(options.devices);
  auto portList = lnx::makeLinuxPortList(ports);
  auto port = lnx::makeLinuxSerialPort(ports);
  auto descriptions = lnx::makeLinuxPortDescriptions(ports);
  auto devices = lnx::makeLinuxDeviceWatch();
  // Device notices arrive on a descriptor that the toolkit's loop watches, and each time it is
  // ready dispatch runs. The lambda holds devices by reference, and that local lives until main
  // returns.
  ui.watchInput(devices->fd(), [&devices] { devices->dispatch(); });
  el::traceMark("ports and device monitor");
  // The platform refers to these locals, which outlive runProgram and with it the schema's
  // teardown.
  el::Platform platform{ui,    clock, resources,     *portList,
                        sound, *port, *descriptions, *devices};
  return app::runProgram(platform, commandLine(argc, argv), lnx::showMessage);
}
