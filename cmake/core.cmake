# The portable core and the host fakes, listed once for every build that
# compiles them: the programs on both systems, the host tests and tools, the
# fuzz targets, the Win32 tests under Wine (tests/wine) and the gauge's GDI
# tools (tools/gauge). Included from any of those projects, it defines
#   core        the program's schemas, the feature folders, the element
#               runtime and kinds, and the portable platform rules; it never
#               sees a system header (each system's code lives in its own
#               folder under platform/);
#   core_fakes  the recording fakes of the platform layer (tests/fakes),
#               built only for what links it.
# Each project sets its own flags on them.
get_filename_component(TXRX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS
  ${TXRX_ROOT}/app/*.cpp ${TXRX_ROOT}/serial/*.cpp ${TXRX_ROOT}/gauge/*.cpp
  ${TXRX_ROOT}/help/*.cpp ${TXRX_ROOT}/elements/*.cpp ${TXRX_ROOT}/platform/*.cpp)
# The entries build a system's platform: each program names its own.
list(REMOVE_ITEM CORE_SOURCES ${TXRX_ROOT}/app/main.cpp ${TXRX_ROOT}/app/main_linux.cpp)
add_library(core STATIC ${CORE_SOURCES})
target_include_directories(core PUBLIC ${TXRX_ROOT})
target_compile_options(core PRIVATE -Wall -Wextra)

file(GLOB CORE_FAKE_SOURCES CONFIGURE_DEPENDS ${TXRX_ROOT}/tests/fakes/*.cpp)
add_library(core_fakes STATIC EXCLUDE_FROM_ALL ${CORE_FAKE_SOURCES})
target_link_libraries(core_fakes PUBLIC core)
