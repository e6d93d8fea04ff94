#pragma once
// Where the program lives: the folder of its executable.
#include "text/text.h"

namespace win32 {

// The executable's full path cut before its last backslash, without a
// trailing separator; empty when the system does not tell.
text::Text ProgramDirectory();

// The code table beside the program: the directory and "/db1.mdb".
text::Text DatabasePath(const text::Text& program_directory);

}  // namespace win32
