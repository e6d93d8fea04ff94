// Linked into every test program: the mdbtools ODBC driver under the sanitizers: it leaks a few
// glib allocations per connection, and LeakSanitizer crashes at exit when unixODBC has unloaded it.
// Keep it loaded for the life of the process and ignore its leaks.
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\nleak:libmdbodbc.so\n";
}

namespace {
const bool kDriverPinned = dlopen(MDB_ODBC_DRIVER, RTLD_NOW | RTLD_NODELETE) != nullptr;
}  // namespace
