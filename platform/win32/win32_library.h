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

// A library's functions, looked up once: the first call loads the library
// and `find` fills them in; where it cannot be loaded, every one stays null.
template <class Functions>
const Functions& loadOnce(const wchar_t* library, void (*find)(HMODULE, Functions&)) {
  static Functions functions;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    if (HMODULE m = LoadLibraryW(library)) find(m, functions);
  }
  return functions;
}

}  // namespace win32
