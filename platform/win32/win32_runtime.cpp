// How the program ends when the C++ library hits a fault it cannot go on
// from: memory exhausted, a container asked for more than it can hold, an
// empty std::function called. The program has no handler for any of them, so
// the library's exception only ever reached std::terminate and abort(); here
// it calls abort() at once.
//
// Why define these at all: the library's own versions throw, and throwing
// links the prebuilt exception runtime, exception classes, a second string
// implementation and the verbose terminate handler with its demangler, the
// largest share of the executable (docs/size.md). The program is built without
// exceptions (CMakeLists.txt), so nothing here could catch them anyway.
//
// The std::__throw_* functions are the hooks libstdc++'s headers call; a
// header that starts calling one not defined here links the library's file of
// them, and the duplicate definitions then stop the link: add it here.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  std::abort();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace std {
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_bad_function_call() { abort(); }
void __throw_length_error(const char*) { abort(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_out_of_range(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
void __throw_invalid_argument(const char*) { abort(); }
}  // namespace std
