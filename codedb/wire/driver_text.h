#pragma once
// The text the driver speaks. The Access driver on Windows speaks the
// system's ANSI code page, which on a Chinese system is the program's own code
// page 936, so there text passes as it is. The Linux driver takes and gives
// UTF-8, unless its setting MDBICONV (an environment variable, which the
// driver host shares with the program) names another encoding; with a code
// page 936 one, as on a Chinese Windows, text passes as it is there too. File
// names are the system's, whatever the driver speaks: UTF-8 on Linux.
#include <filesystem>
#include <string>
#include <string_view>

#include "text/text.h"

namespace codedb::wire {

enum class DriverEncoding {
  kUtf8,
  kProgramText,  // code page 936 or GB18030
  kUnreadable,   // any other: it garbles or loses Chinese text
};

// The encoding MDBICONV set to `setting` makes the Linux driver speak; null
// for unset. Names are iconv's, in any case, with or without a "//" suffix.
DriverEncoding DriverEncodingOf(const char* setting);

// Why the program cannot read what the driver speaks, in one line; empty
// when it can.
text::Text DriverEncodingProblem();

// Statements, values, column names and messages. Where the driver speaks code
// page 936, a lead byte that starts no character could swallow a quote after
// it in the driver's own reading: it goes as '?', which the driver reads as we do.
std::string ToDriverText(std::string_view text);
text::Text FromDriverText(std::string_view text);
// A connection string, whose file name the driver passes to the system.
std::string ToDriverConnectionString(std::string_view text);
// The file a path names, as the driver opens it: by its characters, not its bytes.
std::filesystem::path DriverFilePath(std::string_view text);

}  // namespace codedb::wire
