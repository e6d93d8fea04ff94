#pragma once
// A place in the process of another program's window, for a message to that
// window whose argument points at memory: Wine passes such pointers on as
// they are.
#include <windows.h>

#include <cstddef>

class RemoteBlock {
 public:
  RemoteBlock(HWND window, std::size_t size) : size_(size) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    process_ =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBlock() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  bool Write(const void* from) {
    return address_ && WriteProcessMemory(process_, address_, from, size_, nullptr);
  }
  bool Read(void* to) const {
    return address_ && ReadProcessMemory(process_, address_, to, size_, nullptr);
  }
  LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }

 private:
  std::size_t size_;
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};
