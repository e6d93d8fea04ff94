#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "codedb/link/host_process.h"

namespace codedb::link {
namespace {

constexpr wchar_t kHostProgram[] = L"zelvaro-driver-host.exe";
// The exit code the host gets when the program ends it.
constexpr UINT kKilledExitCode = 137;

std::wstring ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::string SystemMessage(const char* what) {
  return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

DWORD MillisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 0x7FFFFFFF));
}

// A name no other pipe has: the program's process id and a count.
std::wstring UniquePipeName() {
  static std::atomic<unsigned> count{0};
  return L"\\\\.\\pipe\\zelvaro-driver-host-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++count);
}

}  // namespace

struct HostProcess::Platform {
  HANDLE process = nullptr;
  HANDLE pipe = nullptr;     // the program's end, overlapped
  HANDLE job = nullptr;      // ends the host with the program, however the program ends
  HANDLE io_done = nullptr;  // signalled when the transfer in `overlapped` completes
  HANDLE killed = nullptr;   // signalled by Kill, so a waiting transfer gives up at once
  // Lives as long as the pipe, so no transfer is ever left pending on a stack
  // frame that has ended; one transfer at a time, as the link makes them.
  OVERLAPPED overlapped{};
  bool io_pending = false;
  std::mutex end_mutex;  // Kill may come from another thread than Ending
  bool ended = false;
  DWORD exit_code = 0;

  ~Platform() {
    Settle();
    for (HANDLE handle : {pipe, io_done, killed, process, job}) {
      if (handle) CloseHandle(handle);
    }
  }

  // Cancels the transfer in flight, if any, and waits until the system is
  // done with `overlapped` and the buffer.
  void Settle() {
    if (!io_pending) return;
    DWORD ignored = 0;
    CancelIoEx(pipe, &overlapped);
    GetOverlappedResult(pipe, &overlapped, &ignored, TRUE);
    io_pending = false;
  }

  // Starts an overlapped operation in `overlapped`; false when it failed at once.
  template <typename Operation>
  bool Begin(Operation operation) {
    overlapped = OVERLAPPED{};
    overlapped.hEvent = io_done;
    ResetEvent(io_done);
    const BOOL finished = operation(&overlapped);
    if (!finished && GetLastError() != ERROR_IO_PENDING) return false;
    io_pending = true;
    return true;
  }

  // Waits for the transfer begun until the deadline or Kill; its bytes in `done`.
  Outcome Finish(Deadline deadline, DWORD& done) {
    const HANDLE events[] = {io_done, killed};
    const DWORD woke = WaitForMultipleObjects(2, events, FALSE, MillisecondsUntil(deadline));
    if (woke != WAIT_OBJECT_0) {
      Settle();
      return woke == WAIT_TIMEOUT ? Outcome::kTimedOut : Outcome::kEnded;
    }
    io_pending = false;
    if (!GetOverlappedResult(pipe, &overlapped, &done, FALSE)) return Outcome::kEnded;
    return Outcome::kDone;
  }

  // One overlapped read (into `data`) or write (from `data`) of up to `size`
  // bytes; `done` says how many went through.
  Outcome Transfer(bool write, void* data, std::size_t size, Deadline deadline, std::size_t& done) {
    const DWORD bytes = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    const bool begun = Begin([&](OVERLAPPED* o) {
      return write ? WriteFile(pipe, data, bytes, nullptr, o)
                   : ReadFile(pipe, data, bytes, nullptr, o);
    });
    if (!begun) return Outcome::kEnded;
    DWORD transferred = 0;
    const Outcome outcome = Finish(deadline, transferred);
    if (outcome != Outcome::kDone) return outcome;
    if (transferred == 0) return Outcome::kEnded;
    done = transferred;
    return Outcome::kDone;
  }
};

namespace {

// Creates the host suspended, with `inherited` as the one handle it inherits.
bool CreateHostProcess(const std::wstring& program, std::wstring& command,
                       const std::wstring& directory, HANDLE inherited,
                       PROCESS_INFORMATION& started) {
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<char> list_memory(list_size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size)) return false;
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = list;
  bool created = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &inherited,
                                           sizeof inherited, nullptr, nullptr) &&
                 // Suspended until it is in the job, so it never runs outside it; in the
                 // program's folder, where the driver resolves relative names.
                 CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
                                nullptr, directory.c_str(), &startup.StartupInfo, &started);
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(list);
  SetLastError(error);
  return created;
}

}  // namespace

std::unique_ptr<HostProcess> HostProcess::Start(std::string& error) {
  auto platform = std::make_unique<Platform>();
  const std::wstring name = UniquePipeName();
  platform->pipe = CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
      kChannelBufferBytes, kChannelBufferBytes, 0, nullptr);
  if (platform->pipe == INVALID_HANDLE_VALUE) {
    platform->pipe = nullptr;
    error = SystemMessage("no channel to the driver host");
    return nullptr;
  }
  platform->io_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  platform->killed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const bool listening =
      platform->io_done && platform->killed && platform->Begin([&](OVERLAPPED* o) {
        if (ConnectNamedPipe(platform->pipe, o)) return TRUE;
        if (GetLastError() != ERROR_PIPE_CONNECTED) return FALSE;
        SetEvent(o->hEvent);  // connected already: nothing will signal it
        return TRUE;
      });
  // The host's end, inheritable, and the one handle the host inherits; it
  // finds it on its command line.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE host_end = listening ? CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                            &inheritable, OPEN_EXISTING, 0, nullptr)
                              : INVALID_HANDLE_VALUE;
  DWORD ignored = 0;
  if (host_end == INVALID_HANDLE_VALUE ||
      platform->Finish(std::chrono::steady_clock::now() + std::chrono::seconds(5), ignored) !=
          Outcome::kDone) {
    error = SystemMessage("no channel to the driver host");
    if (host_end != INVALID_HANDLE_VALUE) CloseHandle(host_end);
    return nullptr;  // the platform settles the connect still in flight
  }
  const std::wstring directory = ProgramDirectory();
  const std::wstring program = directory + L"\\" + kHostProgram;
  std::wstring command =
      L"\"" + program + L"\" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(host_end));
  PROCESS_INFORMATION started{};
  const bool created = CreateHostProcess(program, command, directory, host_end, started);
  const DWORD create_error = GetLastError();
  CloseHandle(host_end);
  if (!created) {
    SetLastError(create_error);
    error = SystemMessage("cannot start the driver host");
    return nullptr;
  }
  platform->process = started.hProcess;
  // Best effort: a program already in a job that forbids this still runs, and
  // its host then ends when it finds the channel closed.
  platform->job = CreateJobObjectW(nullptr, nullptr);
  if (platform->job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(platform->job, JobObjectExtendedLimitInformation, &limits,
                            sizeof limits);
    AssignProcessToJobObject(platform->job, started.hProcess);
  }
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  return std::unique_ptr<HostProcess>(new HostProcess(std::move(platform)));
}

HostProcess::HostProcess(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {}

HostProcess::~HostProcess() {
  Kill();
  Ending();
}

HostProcess::Outcome HostProcess::WriteSome(const char* from, std::size_t size, Deadline deadline,
                                            std::size_t& done) {
  return platform_->Transfer(true, const_cast<char*>(from), size, deadline, done);
}

HostProcess::Outcome HostProcess::ReadSome(char* to, std::size_t size, Deadline deadline,
                                           std::size_t& done) {
  return platform_->Transfer(false, to, size, deadline, done);
}

void HostProcess::Kill() {
  std::lock_guard lock(platform_->end_mutex);
  if (!platform_->ended) TerminateProcess(platform_->process, kKilledExitCode);
  // Wakes a transfer that waits, even while the host is not dead yet.
  SetEvent(platform_->killed);
}

std::string HostProcess::Ending() {
  std::lock_guard lock(platform_->end_mutex);
  if (!platform_->ended) {
    WaitForSingleObject(platform_->process, INFINITE);
    GetExitCodeProcess(platform_->process, &platform_->exit_code);
    platform_->ended = true;
  }
  // A crash ends a Windows process with the exception's status code, whose top
  // bit is set: 0xC0000005 for an access violation, 0x80000003 for a breakpoint.
  const DWORD code = platform_->exit_code;
  if (code >= 0x80000000) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return std::string("exception ") + hex;
  }
  return "exit status " + std::to_string(code);
}

}  // namespace codedb::link
