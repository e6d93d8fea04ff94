/*
 * The Windows side of the channel: the int holds a pipe handle, which ChannelHandle turns back
 * into a HANDLE. Reads and writes are blocking ReadFile and WriteFile calls, and PeekNamedPipe
 * counts waiting bytes without reading them.
 */
#include <windows.h>

#include <cstdint>

#include "codedb/host/program_channel.h"

namespace codedb::host {

namespace {

HANDLE ChannelHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd)); }

}  // namespace

std::size_t ProgramChannel::ReadSome(char* to, std::size_t room) {
  DWORD got = 0;
  // Any failure, including a closed pipe, returns 0, which Fill treats as the program being gone.
  if (!ReadFile(ChannelHandle(fd_), to, static_cast<DWORD>(room), &got, nullptr)) return 0;
  return got;
}

bool ProgramChannel::Write(std::string_view frame) {
  while (!frame.empty()) {
    DWORD sent = 0;
    if (!WriteFile(ChannelHandle(fd_), frame.data(), static_cast<DWORD>(frame.size()), &sent,
                   nullptr)) {
      return false;
    }
    frame.remove_prefix(sent);
  }
  return true;
}

bool ProgramChannel::RequestWaiting() {
  if (!buffer_.empty()) return true;
  DWORD available = 0;
  return PeekNamedPipe(ChannelHandle(fd_), nullptr, 0, nullptr, &available, nullptr) &&
         available > 0;
}

}  // namespace codedb::host
