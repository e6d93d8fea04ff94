#pragma once
// The driver host's end of the channel to the program.
#include <string>
#include <string_view>

namespace codedb::host {

class ProgramChannel {
 public:
  // The channel the program handed over, named on the command line.
  explicit ProgramChannel(const char* argument);

  // Waits for the next request: its payload, the header taken off. False when
  // the program is gone or sent something that is no frame.
  bool Read(std::string& payload);
  // A whole frame out; false when the program is gone.
  bool Write(std::string_view frame);
  // Whether a request is waiting to be read, without waiting for one.
  bool RequestWaiting();
  // A descriptor, or on Windows a handle, which fits in 32 bits there.
  int Handle() const { return fd_; }

 private:
  bool Fill(std::size_t wanted);
  // The system's part: reads up to `room` bytes, waiting for at least one;
  // how many it read, 0 when the program is gone.
  std::size_t ReadSome(char* to, std::size_t room);

  int fd_;  // the host's end
  std::string buffer_;
};

}  // namespace codedb::host
