// Functions of a system library looked up at run time, so the library is
// loaded at its first use instead of with the program.
#pragma once
#include <windows.h>

namespace win32 {

// `fn` becomes the library's function of that name, or null where it has none.
template <class F>
void findFunction(HMODULE library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace win32
