# The Linux serial ports (the port list, the port on termios, descriptions
# and device notices from udev, the --device option) as one library for the
# Linux program and for tests/linux_serial. libudev the usual way, through
# pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
add_library(linux_serial STATIC
  ${CMAKE_CURRENT_LIST_DIR}/device_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_port_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_serial_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_port_descriptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linux_device_watch.cpp)
target_include_directories(linux_serial PUBLIC ${CMAKE_SOURCE_DIR})
# The texts' code page (platform/text1251.*) is the core's.
target_link_libraries(linux_serial PUBLIC core PkgConfig::UDEV)
target_compile_options(linux_serial PRIVATE -Wall -Wextra)
