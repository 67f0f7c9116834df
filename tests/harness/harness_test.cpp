// The Wine harness itself: shared sections cross process boundaries, and the virtual display
// takes real windows.
#include <gtest/gtest.h>

#include "testkit.h"

// Each value is written through the DLL loaded here, and a new reader process, which loads the
// same DLL, must exit with that value; its exit code is 1000000 when it cannot use the DLL.
TEST(Harness, SecondProcessSeesValueWrittenToSharedSection) {
  vantrel::unique_module dll(LoadLibraryA("shared_probe.dll"));
  ASSERT_TRUE(dll.valid());
  auto write = reinterpret_cast<void (*)(LONG)>(
      reinterpret_cast<void*>(GetProcAddress(dll.get(), "probe_write")));
  ASSERT_NE(nullptr, write);
  // Two different values make the second reader show the newer write, not only the first.
  for (LONG value : {4711L, 815L}) {
    write(value);
    testkit::ChildProcess reader;
    ASSERT_TRUE(reader.start("\"" + testkit::bin_dir() + "shared_probe_reader.exe\""));
    ASSERT_TRUE(reader.wait(30000)) << "reader did not finish";
    EXPECT_EQ(static_cast<DWORD>(value), reader.exit_code());
  }
}

TEST(Harness, VirtualDisplayShowsWindows) {
  HWND w = CreateWindowExA(0, "STATIC", "harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                           100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, w);
  // The lookup must find this process's window within five seconds on the display.
  EXPECT_EQ(w, testkit::wait_for_top_window(GetCurrentProcessId(), "Static", "harness", 5000));
  RECT r;
  ASSERT_TRUE(GetWindowRect(w, &r));
  EXPECT_GT(r.right - r.left, 0);
  DestroyWindow(w);
}
