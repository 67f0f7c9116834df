// What the benchmark and its target application agree on.
#pragma once

#include <windows.h>

namespace vantrel_bench {

constexpr char kTargetClass[] = "VantrelBenchTarget";
constexpr char kTargetTitle[] = "Vantrel Bench Target";
constexpr char kHostClass[] = "VantrelBenchHost";
constexpr char kHostTitle[] = "vantrel-bench host";
// Sent to the target's frame; wParam messages; the answer is the flood's time in microseconds.
constexpr UINT kFloodSent = WM_APP + 1;
constexpr UINT kFloodPosted = WM_APP + 2;
// The flood itself: a private message of the pane, which is no user action.
constexpr UINT kFloodMessage = WM_APP + 9;
// Sent to the target's frame: the answer is the number of registered messages its windows were sent
// from other threads so far (the recorder's questions about its windows).
constexpr UINT kQuestionCount = WM_APP + 3;
// The button the click benchmark presses: in a panel of the frame, three levels deep.
constexpr int kPanelId = 1002;
constexpr int kButtonId = 1003;
constexpr char kButtonText[] = "Press";

}  // namespace vantrel_bench
