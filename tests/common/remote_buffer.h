// Memory inside another process, for the window messages whose structures the target fills or
// reads (a list view's item rectangle, a tree item's text): the message carries the address in the
// target, and the test copies the structure in and out.
#pragma once

#include <windows.h>

#include <cstddef>

namespace testkit {

class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, size_t size)
      : process_(process),
        data_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemoteBuffer() {
    if (data_) VirtualFreeEx(process_, data_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool valid() const { return data_ != nullptr; }
  // The buffer's address in the target, `offset` bytes in, as a message parameter.
  LPARAM lparam(size_t offset = 0) const { return reinterpret_cast<LPARAM>(data_) + static_cast<LPARAM>(offset); }
  bool write(const void* from, size_t n, size_t offset = 0) const {
    SIZE_T done = 0;
    return data_ && WriteProcessMemory(process_, static_cast<char*>(data_) + offset, from, n, &done) && done == n;
  }
  bool read(void* to, size_t n, size_t offset = 0) const {
    SIZE_T done = 0;
    return data_ && ReadProcessMemory(process_, static_cast<char*>(data_) + offset, to, n, &done) && done == n;
  }
  template <typename T>
  bool read(T& out) const {
    return read(&out, sizeof out);
  }

 private:
  HANDLE process_;
  void* data_;
};

}  // namespace testkit
