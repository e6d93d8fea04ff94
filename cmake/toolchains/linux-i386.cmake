# 32-bit x86 Linux: the core at the word size of the Windows program, built
# with the multilib compiler against i386 packages unpacked into a folder of
# their own (scripts/test-32bit.sh makes it), so the machine keeps its own
# libraries. Its programs run under qemu-i386 with that folder as their root.
set(ZELVARO_I386_ROOT "" CACHE PATH "The i386 packages (libodbc2, odbc-mdbtools, unixodbc-dev, libgtest-dev) unpacked")
if(NOT IS_DIRECTORY "${ZELVARO_I386_ROOT}/usr/lib/i386-linux-gnu")
  message(FATAL_ERROR "ZELVARO_I386_ROOT must name the unpacked i386 packages, not '${ZELVARO_I386_ROOT}'")
endif()
# The compiler checks configure projects of their own, which see only these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVARO_I386_ROOT)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(lib_dirs ${ZELVARO_I386_ROOT}/usr/lib/i386-linux-gnu ${ZELVARO_I386_ROOT}/lib/i386-linux-gnu)
list(JOIN lib_dirs ":" rpath_link)
set(CMAKE_CXX_FLAGS_INIT "-m32")
# Where unixODBC keeps its word-size dependent header; the compiler looks in
# no multiarch folder of its own with -m32.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${ZELVARO_I386_ROOT}/usr/include/i386-linux-gnu)
# The C++ runtime linked in, as in the Windows program, so the folder needs
# none; the linker finds what the ODBC libraries need there.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static-libstdc++ -static-libgcc -Wl,-rpath-link,${rpath_link}")

# Headers, libraries and packages from the folder only; programs (the
# independent readers of the tests) from the machine.
set(CMAKE_FIND_ROOT_PATH ${ZELVARO_I386_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
