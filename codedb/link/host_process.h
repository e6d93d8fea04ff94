#pragma once
// The driver host as a process of its own, and the channel to it: the one
// place in the program that knows about processes and pipes.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace codedb::link {

// The channel's buffer each way: room for a whole run of records of the
// usual size (a run is cut at wire::protocol::kRunBytes), so the host writes
// one and reads on instead of waiting while the program drains it piece by
// piece. The system may grant less; a smaller buffer is only slower.
inline constexpr int kChannelBufferBytes = 1 << 20;

using Deadline = std::chrono::steady_clock::time_point;

class HostProcess {
 public:
  // Starts the host program found beside the running program, from any
  // thread: the host lives until the program or its channel ends, whatever
  // thread started it. Null when it cannot be started; `error` then says why.
  static std::unique_ptr<HostProcess> Start(std::string& error);
  // Kills the host if it still runs, and waits for it to end; EndInBackground
  // does that off the caller's thread.
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  enum class Outcome {
    kDone,
    kEnded,          // the channel closed: the host died, or was stopped
    kTimedOut,       // the deadline passed first
    kBrokeProtocol,  // the host announced a frame larger than any reply
  };
  // One whole frame out.
  Outcome Send(std::string_view frame, Deadline deadline);
  // One whole frame in: its payload, the header taken off.
  Outcome Receive(std::string& payload, Deadline deadline);

  // Ends the host at once and closes the channel, so that a Send or Receive
  // waiting on another thread returns now, even while a host stuck in the
  // system does not die yet. Safe from any thread, and more than once.
  void Kill();
  // How the host ended, e.g. "signal 11" or "exit status 1"; waits for the
  // end, so only after Kill or kEnded.
  std::string Ending();

 private:
  struct Platform;
  explicit HostProcess(std::unique_ptr<Platform> platform);
  Outcome ReadExactly(char* to, std::size_t size, Deadline deadline);
  // The system's part: one read into `to`, or one write from `from`, of at
  // most `size` bytes and at least one, waiting until the deadline; `done`
  // says how many went through.
  Outcome ReadSome(char* to, std::size_t size, Deadline deadline, std::size_t& done);
  Outcome WriteSome(const char* from, std::size_t size, Deadline deadline, std::size_t& done);

  std::unique_ptr<Platform> platform_;
};

// Kills the host and leaves reaping it to a thread that lives as long as the
// process, so that the caller never waits for a host the system cannot end at
// once (one stuck in a read of a stalled share).
void EndInBackground(std::unique_ptr<HostProcess> process);

// The name of that thread, where threads have names.
inline constexpr char kReaperThreadName[] = "host-reaper";

}  // namespace codedb::link
