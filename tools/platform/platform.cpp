#include "tools/platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <climits>

#include "tools/platform/windows_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32

// UTF-8 to UTF-16 for the wide API; false (errno EINVAL) when text is not UTF-8.
bool Widen(std::string_view text, std::wstring* out) {
  out->clear();
  if (windows::AppendWide(CP_UTF8, text, *out)) return true;
  errno = EINVAL;
  return false;
}

// A character the code page lacks becomes its default character.
std::string Narrow(std::wstring_view text, UINT code_page = CP_UTF8) {
  std::string out;
  windows::AppendNarrow(code_page, text, false, out);
  return out;
}

std::string LastErrorText() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 ? Narrow(text) : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' '))
    message.pop_back();
  return message;
}

std::FILE* OpenForReading(const std::string& path) {
  std::wstring wide;
  return Widen(path, &wide) ? _wfopen(wide.c_str(), L"rb") : nullptr;
}

// Opens a new file named path plus a suffix no file has yet; -1 with errno on failure.
int CreateBeside(const std::string& path, std::string* temp) {
  for (unsigned attempt = 0;; ++attempt) {
    *temp = path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    std::wstring wide;
    if (!Widen(*temp, &wide)) return -1;
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

long WriteSome(int fd, const std::uint8_t* data, std::size_t n) {
  return _write(fd, data, static_cast<unsigned>(n < INT_MAX ? n : INT_MAX));
}

int SyncToDisk(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }

// path as a full path, or as it is when it has none.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

std::optional<std::string> RenameOver(const std::string& from, const std::string& to) {
  std::wstring wide_from, wide_to;
  if (!Widen(from, &wide_from) || !Widen(to, &wide_to)) return std::string(std::strerror(errno));
  // A file already there is replaced in place and keeps its permissions. Moved
  // over it, the new file would have those its folder gives new files: in the
  // installed folder, where users may change the files they create (the
  // driver's lock file), every user could then change the code table.
  // Full paths: Wine's ReplaceFileW fails on relative ones.
  if (GetFileAttributesW(wide_to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (ReplaceFileW(FullPath(wide_to).c_str(), FullPath(wide_from).c_str(), nullptr, 0, nullptr,
                     nullptr)) {
      return std::nullopt;
    }
  } else if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return std::nullopt;
  }
  return LastErrorText();
}

void RemoveFile(const std::string& path) {
  std::wstring wide;
  if (Widen(path, &wide)) _wunlink(wide.c_str());
}

#else

std::FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

int CreateBeside(const std::string& path, std::string* temp) {
  *temp = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp->data());
  // mkstemp makes the file private to its owner; a database is for everyone to read.
  if (fd >= 0) ::fchmod(fd, 0644);
  return fd;
}

long WriteSome(int fd, const std::uint8_t* data, std::size_t n) {
  long written;
  do {
    written = ::write(fd, data, n);
  } while (written < 0 && errno == EINTR);
  return written;
}

int SyncToDisk(int fd) { return ::fsync(fd); }
int CloseFile(int fd) { return ::close(fd); }

std::optional<std::string> RenameOver(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  return std::string(std::strerror(errno));
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

#endif

// Writes every byte, flushes them to the disk and closes fd; returns errno's text on failure.
std::optional<std::string> WriteAllAndClose(int fd,
                                            std::span<const std::span<const std::uint8_t>> pieces) {
  int err = 0;
  for (const std::span<const std::uint8_t> bytes : pieces) {
    for (std::size_t done = 0; done < bytes.size() && err == 0;) {
      const long n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        err = n < 0 ? errno : EIO;
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
  }
  if (err == 0 && SyncToDisk(fd) != 0) err = errno;
  if (CloseFile(fd) != 0 && err == 0) err = errno;
  if (err != 0) return std::string(std::strerror(err));
  return std::nullopt;
}

}  // namespace

#ifdef _WIN32
// main receives its arguments in the ANSI code page; read them again wide.
std::vector<std::string> Arguments(int, char**) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::string> args;
  for (int i = 1; i < n; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

std::optional<std::string> ExecutableDir() {
  // The path may be longer than MAX_PATH; grow the buffer until it fits.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::wstring path(size, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), size);
    if (n == 0) return std::nullopt;
    if (n < size) {
      path.resize(n);
      const std::size_t slash = path.find_last_of(L"\\/");
      if (slash == std::wstring::npos) return std::nullopt;
      return Narrow(std::wstring_view(path).substr(0, slash));
    }
  }
  return std::nullopt;
}

bool Exists(const std::string& path) {
  std::wstring wide;
  return Widen(path, &wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Print(Stream stream, std::string_view text) {
  const HANDLE handle = GetStdHandle(stream == Stream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  std::wstring wide;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !Widen(text, &wide)) return;
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) code_page = GetACP();
  const std::string bytes = Narrow(wide, code_page);
  std::FILE* file = stream == Stream::kOut ? stdout : stderr;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
}
#else
std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::optional<std::string> ExecutableDir() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) == path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return path.substr(0, slash == 0 ? 1 : slash);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void Print(Stream stream, std::string_view text) {
  std::FILE* file = stream == Stream::kOut ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
}
#endif

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* fault) {
  std::FILE* f = OpenForReading(path);
  if (f == nullptr) {
    *fault = "cannot read " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    *fault = "cannot read " + path;
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> WriteFileAtomically(
    const std::string& path, std::span<const std::span<const std::uint8_t>> pieces) {
  std::string temp;
  const int fd = CreateBeside(path, &temp);
  if (fd < 0) return "cannot create " + path + ": " + std::strerror(errno);
  std::optional<std::string> fault;
  if (auto reason = WriteAllAndClose(fd, pieces)) {
    fault = temp + ": " + *reason;
  } else if (auto rename_reason = RenameOver(temp, path)) {
    fault = "cannot create " + path + ": " + *rename_reason;
  }
  if (fault) RemoveFile(temp);
  return fault;
}

}  // namespace platform
