// The handle owners close exactly once and keep the caller's last error.
#include <gtest/gtest.h>

#include "support/handles.h"

using namespace vantrel;

TEST(Handles, OwnerClosesAndPreservesLastError) {
  HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(nullptr, raw);
  {
    unique_kernel_handle h(raw);
    EXPECT_TRUE(h.valid());
    SetLastError(1234);
  }
  EXPECT_EQ(1234u, GetLastError());
  // The handle is gone: a second close fails.
  EXPECT_FALSE(CloseHandle(raw));
}

TEST(Handles, MoveTransfersOwnershipAndInvalidValuesDiffer) {
  unique_kernel_handle a(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HANDLE raw = a.get();
  unique_kernel_handle b(std::move(a));
  EXPECT_FALSE(a.valid());
  EXPECT_EQ(raw, b.get());

  unique_find none;  // a find handle is invalid as INVALID_HANDLE_VALUE, not null
  EXPECT_EQ(INVALID_HANDLE_VALUE, none.get());
  WIN32_FIND_DATAA fd;
  unique_find missing(FindFirstFileA("Z:\\no\\such\\folder\\*", &fd));
  EXPECT_FALSE(missing.valid());
}

TEST(Handles, GlobalMemoryAndModule) {
  unique_hglobal g(GlobalAlloc(GMEM_MOVEABLE, 16));
  ASSERT_TRUE(g.valid());
  {
    global_lock lock(g.get());
    ASSERT_NE(nullptr, lock.get());
    static_cast<char*>(lock.get())[0] = 'x';
  }
  unique_module m(LoadLibraryA("shlwapi.dll"));
  EXPECT_TRUE(m.valid());
  EXPECT_NE(nullptr, GetProcAddress(m.get(), "PathCombineA"));
}
