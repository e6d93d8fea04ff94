#pragma once
// Every call the writer and mdbwrite make into the operating system, for POSIX
// and for Windows. Paths are UTF-8 on both; Windows gets them as UTF-16 here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The command-line arguments after the program name, as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv);

// The folder of the running program, or nullopt when the system does not say.
std::optional<std::string> ExecutableDir();

// Whether anything (a file, a folder, a link) has this name.
bool Exists(const std::string& path);

// The whole file, or nullopt with *fault set to "cannot read PATH: reason".
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* fault);

// Writes the pieces, one after the other, to a new file beside path, flushes it
// to the disk and renames it over path, so path holds either what it held before
// or all of the pieces. Returns the fault ("cannot create PATH: reason"), having
// removed the new file, or nullopt.
std::optional<std::string> WriteFileAtomically(
    const std::string& path, std::span<const std::span<const std::uint8_t>> pieces);

enum class Stream { kOut, kErr };

// Writes UTF-8 text to standard output or standard error. On Windows a console
// gets it as wide text, which shows whatever the console's code page; a file or
// pipe gets it in the console's code page, or without a console in the ANSI one,
// as the programs that read such output there expect.
void Print(Stream stream, std::string_view text);

}  // namespace platform
