// Owners for the Win32 handles we hold. One template knows each kind's close function and its
// invalid value; copying is deleted, moving allowed, and closing keeps GetLastError intact so an
// owner going out of scope never hides the error a caller is about to read.
// A hook DLL that leaks leaks in someone else's process for that process's whole life.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace vantrel {

template <typename Traits>
class unique_handle {
 public:
  using handle_type = typename Traits::handle_type;

  unique_handle() noexcept : h_(Traits::invalid()) {}
  explicit unique_handle(handle_type h) noexcept : h_(h) {}
  ~unique_handle() { reset(); }
  unique_handle(const unique_handle&) = delete;
  unique_handle& operator=(const unique_handle&) = delete;
  unique_handle(unique_handle&& other) noexcept : h_(other.release()) {}
  unique_handle& operator=(unique_handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  handle_type get() const noexcept { return h_; }
  bool valid() const noexcept { return h_ != Traits::invalid(); }
  explicit operator bool() const noexcept { return valid(); }

  handle_type release() noexcept {
    handle_type h = h_;
    h_ = Traits::invalid();
    return h;
  }
  void reset(handle_type h = Traits::invalid()) noexcept {
    if (valid()) {
      const DWORD saved = GetLastError();
      Traits::close(h_);
      SetLastError(saved);
    }
    h_ = h;
  }
  // For APIs that fill a handle through a pointer.
  handle_type* put() noexcept {
    reset();
    return &h_;
  }

 private:
  handle_type h_;
};

namespace handle_traits {
struct kernel_null {  // OpenProcess, CreateEvent, CreateMutex, CreateThread: NULL on failure
  using handle_type = HANDLE;
  static handle_type invalid() noexcept { return nullptr; }
  static void close(handle_type h) noexcept { CloseHandle(h); }
};
struct kernel_file {  // CreateFile: INVALID_HANDLE_VALUE on failure
  using handle_type = HANDLE;
  static handle_type invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(handle_type h) noexcept { CloseHandle(h); }
};
struct find {  // FindFirstFile
  using handle_type = HANDLE;
  static handle_type invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(handle_type h) noexcept { FindClose(h); }
};
struct module {  // LoadLibrary
  using handle_type = HMODULE;
  static handle_type invalid() noexcept { return nullptr; }
  static void close(handle_type h) noexcept { FreeLibrary(h); }
};
struct hglobal {  // GlobalAlloc
  using handle_type = HGLOBAL;
  static handle_type invalid() noexcept { return nullptr; }
  static void close(handle_type h) noexcept { GlobalFree(h); }
};
struct window {  // CreateWindow of a window we own
  using handle_type = HWND;
  static handle_type invalid() noexcept { return nullptr; }
  static void close(handle_type h) noexcept { DestroyWindow(h); }
};
}  // namespace handle_traits

using unique_process = unique_handle<handle_traits::kernel_null>;
using unique_kernel_handle = unique_handle<handle_traits::kernel_null>;
using unique_file = unique_handle<handle_traits::kernel_file>;
using unique_find = unique_handle<handle_traits::find>;
using unique_module = unique_handle<handle_traits::module>;
using unique_hglobal = unique_handle<handle_traits::hglobal>;
using unique_window = unique_handle<handle_traits::window>;

// Locks global memory for the owner's lifetime.
class global_lock {
 public:
  explicit global_lock(HGLOBAL h) noexcept : h_(h), p_(h ? GlobalLock(h) : nullptr) {}
  ~global_lock() {
    if (p_ != nullptr) GlobalUnlock(h_);
  }
  global_lock(const global_lock&) = delete;
  global_lock& operator=(const global_lock&) = delete;
  void* get() const noexcept { return p_; }

 private:
  HGLOBAL h_;
  void* p_;
};

// A counted COM interface pointer.
template <typename T>
class com_ptr {
 public:
  com_ptr() noexcept = default;
  explicit com_ptr(T* p) noexcept : p_(p) {}  // adopts a reference
  com_ptr(const com_ptr& other) noexcept : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  com_ptr(com_ptr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  com_ptr& operator=(com_ptr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~com_ptr() { reset(); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept {
    if (p_) {
      T* p = p_;
      p_ = nullptr;
      p->Release();
    }
  }
  T** put() noexcept {
    reset();
    return &p_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

  // QueryInterface into another pointer type; empty on failure.
  template <typename U>
  com_ptr<U> query(REFIID iid) const noexcept {
    com_ptr<U> out;
    if (p_) p_->QueryInterface(iid, out.put_void());
    return out;
  }

 private:
  T* p_ = nullptr;
};

// A BSTR owner.
class unique_bstr {
 public:
  unique_bstr() noexcept = default;
  explicit unique_bstr(BSTR b) noexcept : b_(b) {}
  ~unique_bstr() { reset(); }
  unique_bstr(const unique_bstr&) = delete;
  unique_bstr& operator=(const unique_bstr&) = delete;
  unique_bstr(unique_bstr&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
  BSTR get() const noexcept { return b_; }
  BSTR* put() noexcept {
    reset();
    return &b_;
  }
  void reset() noexcept {
    if (b_) SysFreeString(b_);
    b_ = nullptr;
  }

 private:
  BSTR b_ = nullptr;
};

// Initialises COM on this thread for the owner's lifetime (what a host does before it creates the
// recorder); our tools and tests use it.
class com_apartment {
 public:
  com_apartment() noexcept : hr_(CoInitialize(nullptr)) {}
  ~com_apartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  com_apartment(const com_apartment&) = delete;
  com_apartment& operator=(const com_apartment&) = delete;
  HRESULT result() const noexcept { return hr_; }

 private:
  HRESULT hr_;
};

}  // namespace vantrel
