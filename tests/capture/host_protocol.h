// What the capture tests and their recorder host and forger programs agree on.
#pragma once

#include <windows.h>

namespace capture_test {

constexpr char kHostClass[] = "VtCaptureHost";
constexpr UINT kMsgHostRecords = WM_APP + 20;  // sent to the host window: records it received
constexpr DWORD kSlowHostMs = 1200;            // a slow host's time per record, above the answer
                                               // bound, below the handling bound

}  // namespace capture_test
