#include "codedb/link/host_process.h"

#ifdef __linux__
#include <pthread.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "codedb/wire/protocol.h"

namespace codedb::link {

HostProcess::Outcome HostProcess::Send(std::string_view frame, Deadline deadline) {
  while (!frame.empty()) {
    std::size_t done = 0;
    const Outcome outcome = WriteSome(frame.data(), frame.size(), deadline, done);
    if (outcome != Outcome::kDone) return outcome;
    frame.remove_prefix(done);
  }
  return Outcome::kDone;
}

// Reads exactly `size` bytes into `to`.
HostProcess::Outcome HostProcess::ReadExactly(char* to, std::size_t size, Deadline deadline) {
  while (size > 0) {
    std::size_t done = 0;
    const Outcome outcome = ReadSome(to, size, deadline, done);
    if (outcome != Outcome::kDone) return outcome;
    to += done;
    size -= done;
  }
  return Outcome::kDone;
}

HostProcess::Outcome HostProcess::Receive(std::string& payload, Deadline deadline) {
  // The host answers one request with one frame, so nothing follows it.
  char header[wire::protocol::kHeaderSize];
  const Outcome got_header = ReadExactly(header, sizeof header, deadline);
  if (got_header != Outcome::kDone) return got_header;
  const std::uint32_t length = wire::protocol::PayloadLength(header);
  if (length > wire::protocol::kMaxPayload) return Outcome::kBrokeProtocol;
  // Grown with the bytes that arrive, not by what the header announces.
  constexpr std::size_t kStep = 1 << 20;
  payload.clear();
  while (payload.size() < length) {
    const std::size_t had = payload.size();
    payload.resize(had + std::min<std::size_t>(length - had, kStep));
    const Outcome got = ReadExactly(payload.data() + had, payload.size() - had, deadline);
    if (got != Outcome::kDone) return got;
  }
  return Outcome::kDone;
}

namespace {

// Ended hosts are reaped, one after another, by a single thread that lives as
// long as the process: no thread per closing, and none left ending while the
// process exits.
class Reaper {
 public:
  // Null when no thread could be started for it.
  static Reaper* Get() {
    static Reaper* const reaper = Start();
    return reaper;
  }

  void Take(std::unique_ptr<HostProcess> process) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(process));
    }
    arrived_.notify_one();
  }

 private:
  static Reaper* Start() {
    // Never deleted: its thread runs until the process ends.
    auto* reaper = new Reaper;
    try {
      std::thread([reaper] { reaper->Run(); }).detach();
    } catch (const std::system_error&) {
      delete reaper;
      return nullptr;
    }
    return reaper;
  }

  [[noreturn]] void Run() {
#ifdef __linux__
    // Named, so that a test waiting for the detached workers to end can tell
    // this one, which never does, apart.
    pthread_setname_np(pthread_self(), kReaperThreadName);
#endif
    for (;;) {
      std::unique_lock lock(mutex_);
      arrived_.wait(lock, [this] { return !waiting_.empty(); });
      std::unique_ptr<HostProcess> process = std::move(waiting_.front());
      waiting_.pop_front();
      lock.unlock();
      process.reset();  // waits for the host to end
    }
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::unique_ptr<HostProcess>> waiting_;
};

}  // namespace

void EndInBackground(std::unique_ptr<HostProcess> process) {
  if (!process) return;
  process->Kill();
  if (Reaper* const reaper = Reaper::Get()) {
    reaper->Take(std::move(process));
  }
  // Without a reaper the host, killed already, is reaped here: that waits
  // only in the rare case that it cannot die at once.
}

}  // namespace codedb::link
