#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "codedb/link/host_process.h"

extern char** environ;

namespace codedb::link {
namespace {

constexpr const char* kHostProgram = "zelvaro-driver-host";
// The host's end of the channel, as it finds it.
constexpr int kHostChannelFd = 3;

std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string whole(path, static_cast<std::size_t>(length));
  return whole.substr(0, whole.rfind('/'));
}

int MillisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Waits until fd is ready for `events` or the deadline passes.
HostProcess::Outcome Await(int fd, short events, Deadline deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsUntil(deadline));
    if (ready > 0) {
      return (entry.revents & events) != 0 ? HostProcess::Outcome::kDone
                                           : HostProcess::Outcome::kEnded;
    }
    if (ready == 0) return HostProcess::Outcome::kTimedOut;
    if (errno != EINTR) return HostProcess::Outcome::kEnded;
  }
}

}  // namespace

struct HostProcess::Platform {
  pid_t pid = -1;
  int fd = -1;
  std::mutex end_mutex;  // Kill may come from another thread than Ending
  bool ended = false;
  int status = 0;
};

std::unique_ptr<HostProcess> HostProcess::Start(std::string& error) {
  const std::string directory = ProgramDirectory();
  const std::string program = directory + "/" + kHostProgram;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("no channel to the driver host: ") + std::strerror(errno);
    return nullptr;
  }
  for (const int end : ends) {
    for (const int option : {SO_SNDBUF, SO_RCVBUF}) {
      setsockopt(end, SOL_SOCKET, option, &kChannelBufferBytes, sizeof kChannelBufferBytes);
    }
  }
  const std::string channel = std::to_string(kHostChannelFd);
  // Spawning shares this process's memory until the exec, so it is cheap,
  // but runs nothing between. The host ends when the channel closes, which
  // happens when this process ends, however it ends.
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(channel.c_str()),
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], kHostChannelFd);
  // In the program's folder, where the driver resolves relative names.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    error = std::string("cannot start the driver host: ") + std::strerror(failed);
    return nullptr;
  }
  auto platform = std::make_unique<Platform>();
  platform->pid = pid;
  platform->fd = ends[0];
  return std::unique_ptr<HostProcess>(new HostProcess(std::move(platform)));
}

HostProcess::HostProcess(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {}

HostProcess::~HostProcess() {
  Kill();
  Ending();
  close(platform_->fd);
}

HostProcess::Outcome HostProcess::WriteSome(const char* from, std::size_t size, Deadline deadline,
                                            std::size_t& done) {
  for (;;) {
    const Outcome ready = Await(platform_->fd, POLLOUT, deadline);
    if (ready != Outcome::kDone) return ready;
    // MSG_NOSIGNAL: a host that is gone must not take the program with it.
    const ssize_t sent = send(platform_->fd, from, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      done = static_cast<std::size_t>(sent);
      return Outcome::kDone;
    }
    if (sent < 0 && errno != EAGAIN && errno != EINTR) return Outcome::kEnded;
  }
}

HostProcess::Outcome HostProcess::ReadSome(char* to, std::size_t size, Deadline deadline,
                                           std::size_t& done) {
  for (;;) {
    const Outcome ready = Await(platform_->fd, POLLIN, deadline);
    if (ready != Outcome::kDone) return ready;
    const ssize_t got = recv(platform_->fd, to, size, MSG_DONTWAIT);
    if (got == 0) return Outcome::kEnded;
    if (got > 0) {
      done = static_cast<std::size_t>(got);
      return Outcome::kDone;
    }
    if (errno != EAGAIN && errno != EINTR) return Outcome::kEnded;
  }
}

void HostProcess::Kill() {
  std::lock_guard lock(platform_->end_mutex);
  // Not yet reaped, so the number still names the host.
  if (!platform_->ended) kill(platform_->pid, SIGKILL);
  // A host stuck in the system dies only when the system lets it; shutting
  // the channel wakes whoever waits on it now, and the host ends as soon as
  // it can, seeing its channel closed.
  shutdown(platform_->fd, SHUT_RDWR);
}

std::string HostProcess::Ending() {
  std::lock_guard lock(platform_->end_mutex);
  if (!platform_->ended) {
    while (waitpid(platform_->pid, &platform_->status, 0) < 0 && errno == EINTR) {
    }
    platform_->ended = true;
  }
  const int status = platform_->status;
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace codedb::link
