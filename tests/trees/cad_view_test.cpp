// The demo's CAD view driven with real input: every mouse action carries the view's size, and the
// camera position the job must set before it (SetCameraPosition) whenever the camera differs from
// the one the job set last. One fresh demo and recording per case.
#include <cstdio>

#include "trees_fixture.h"

using namespace trees_test;

namespace {

const std::string kFocus = "  Main_demo().SetFocus();\r\n";

// A line of the job on the view; "W" and "H" in `text` stand for the view's width and height.
struct ViewCase {
  const char* label;
  std::function<void(HWND view)> act;
  std::vector<std::string> lines;
  bool round_trip = true;  // the job, replayed on a fresh demo, leaves it as the recording did
};

std::string camera(int yaw, int pitch, int pan_x, int pan_y, int zoom) {
  char text[128];
  std::snprintf(text, sizeof text, demo::kCadPositionFormat, yaw, pitch, pan_x, pan_y, zoom);
  return std::string("SetCameraPosition(\"") + text + "\", W, H);";
}
const std::string kStart = camera(demo::kCadStartYaw, demo::kCadStartPitch, 0, 0, demo::kCadStartZoom);

class CadView : public DemoRecording, public ::testing::WithParamInterface<ViewCase> {
 protected:
  void SetUp() override {
    start(true);
    if (!HasFatalFailure()) activate(model_);
  }
  // The job's lines for `lines`, with the view's size filled in.
  std::string job_lines(const std::vector<std::string>& lines) {
    RECT r;
    GetClientRect(view_, &r);
    const std::string w = std::to_string(r.right - r.left + 1), h = std::to_string(r.bottom - r.top + 1);
    std::string out = kFocus;
    for (std::string line : lines) {
      for (size_t at; (at = line.find(", W, H")) != std::string::npos;) line.replace(at, 6, ", " + w + ", " + h);
      out += "  CADView()." + line + "\r\n";
    }
    return out;
  }
};

TEST_P(CadView, GivesTheJobLines) {
  const ViewCase& c = GetParam();
  c.act(view_);
  const std::string expected = job_lines(c.lines);
  EXPECT_EQ(expected, body_when(expected));
  const std::vector<std::string> echoed = played("trees_view");
  ASSERT_FALSE(echoed.empty());
  EXPECT_EQ("Script ended", echoed.back());
  const std::string chain = "MainWindow(\"demo\", \"\", \"VantrelDemoFrame\").WindowByID(\"ModelWindow\").CADView().";
  for (size_t i = 0; i + 1 < echoed.size(); ++i) {
    if (i == 0) continue;  // the focus line
    EXPECT_EQ(0u, echoed[i].find(chain)) << echoed[i];
  }
  if (c.round_trip) expect_round_trip("trees_view");
}

// Under Wine on the virtual display, mouse messages made with SendInput do not carry the Ctrl key
// held with SendInput (GetAsyncKeyState sees it down, the message's MK_CONTROL stays clear), so the
// Ctrl-click is posted the way Windows delivers it.
void ctrl_click(HWND view, POINT p) {
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(p.x, p.y));
  PostMessageA(view, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(p.x, p.y));
}

// Left press at the view's left edge, moved one pixel out (the view keeps the mouse), a middle
// click there, then the left release.
void press_outside(HWND view) {
  move_to(view, POINT{0, 20});
  button(MOUSEEVENTF_LEFTDOWN);
  move_to(view, POINT{-1, 20});
  button(MOUSEEVENTF_MIDDLEDOWN);
  button(MOUSEEVENTF_MIDDLEUP);
  button(MOUSEEVENTF_LEFTUP);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CadView,
    ::testing::Values(
        ViewCase{"the first press sets the camera first; a click with the camera stored is a click",
                 [](HWND v) {
                   click(v, POINT{40, 40});
                   click(v, POINT{60, 50});
                 },
                 {kStart, "Click(1, 40, 40, W, H, 0);", "Click(1, 60, 50, W, H, 0);"}},
        ViewCase{"a rotating drag as the first action leaves its camera position",
                 [](HWND v) { drag(v, POINT{100, 100}, POINT{160, 100}); },
                 {camera(60, 20, 0, 0, 100)}},
        ViewCase{"a drag that does not move the camera is a press and a release",
                 [](HWND v) {
                   click(v, POINT{40, 40});
                   drag(v, POINT{50, 50}, POINT{51, 50});
                 },
                 {kStart, "Click(1, 40, 40, W, H, 0);", "MouseDown(1, 50, 50, W, H, 0);",
                  "MouseUp(1, 51, 50, W, H, 0);"}},
        ViewCase{"two camera-moving drags in a row leave one camera position",
                 [](HWND v) {
                   drag(v, POINT{100, 100}, POINT{160, 100});
                   // Away from the first press: a press there would be a double click.
                   drag(v, POINT{110, 110}, POINT{150, 130});
                 },
                 {camera(80, 30, 0, 0, 100)}},
        ViewCase{"a camera moved by keys is set again before the next click",
                 [](HWND v) {
                   click(v, POINT{40, 40});
                   press(VK_RIGHT);
                   press(VK_NEXT);
                   click(v, POINT{50, 45});  // away from the first: no double click
                 },
                 {kStart, "Click(1, 40, 40, W, H, 0);", camera(30, 20, 10, 0, 90), "Click(1, 50, 45, W, H, 0);"}},
        ViewCase{"Ctrl held during a click", [](HWND v) { ctrl_click(v, POINT{70, 30}); },
                 {kStart, "Click(1, 70, 30, W, H, 8);"}},
        ViewCase{"a press outside the view while it keeps the mouse has negative coordinates",
                 [](HWND v) {
                   click(v, POINT{30, 30});
                   press_outside(v);
                 },
                 {kStart, "Click(1, 30, 30, W, H, 0);", "MouseDown(1, 0, 20, W, H, 0);",
                  "Click(3, -1, 20, W, H, 1);"},
                 // The left release after the middle click is not recorded: a replay would leave
                 // the left button down.
                 false},
        ViewCase{"a double click",
                 [](HWND v) { double_click(v, POINT{80, 60}); },
                 {kStart, "DoubleClick(1, 80, 60, W, H, 0);"}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
