// The replay report of vantrel-play --report against the demo: a passing replay has one row per
// player call, each with a picture that decodes to the size of the demo's window; a job failing at
// a known line names that line at the top and in its row, with a picture; a job whose target exits
// mid-way says so, and a job that fails before any window is found says why it has no picture.
// The passing report stays in report_pass\ for the browser check (browser_check.sh).
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_captured.h"
#include "testkit.h"

namespace {

constexpr DWORD kTimeout = 20000;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The rows of the step table, in order.
std::vector<std::string> rows(const std::string& html) {
  std::vector<std::string> out;
  for (size_t at = html.find("<tr id=\"step-"); at != std::string::npos; at = html.find("<tr id=\"step-", at + 1))
    out.push_back(html.substr(at, html.find("</tr>", at) - at));
  return out;
}

// The picture a row links to ("" when none).
std::string picture_of(const std::string& row) {
  const size_t at = row.find("<img class=\"thumb\" src=\"");
  if (at == std::string::npos) return std::string();
  const size_t start = at + 24;
  return row.substr(start, row.find('"', start) - start);
}

// The size of a PNG as the platform's imaging component decodes it; {0, 0} when it does not.
SIZE png_size(const std::string& path) {
  SIZE size{0, 0};
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                              reinterpret_cast<void**>(&factory))))
    return size;
  const std::wstring wide(path.begin(), path.end());
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  GUID format{};
  UINT w = 0, h = 0;
  if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
      SUCCEEDED(decoder->GetContainerFormat(&format)) && format == GUID_ContainerFormatPng &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h))) {
    size.cx = static_cast<LONG>(w);
    size.cy = static_cast<LONG>(h);
  }
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  factory->Release();
  return size;
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override {
    demo_.terminate();
    CoUninitialize();
  }

  void start_demo() {
    ASSERT_TRUE(demo_.start("\"" + testkit::bin_dir() + "demo.exe\""));
    frame_ = testkit::wait_for_top_window(demo_.pid(), "VantrelDemoFrame", "Vantrel Demo", kTimeout);
    ASSERT_NE(nullptr, frame_);
  }

  // Writes `body` as the inline script of job `name`.wsf (its first line is line 4 of the job),
  // runs it with --report into `name`\ and returns the page.
  std::string replay(const std::string& name, const std::string& body, DWORD expected_exit) {
    const std::string job = testkit::bin_dir() + name + ".wsf";
    std::ofstream(job, std::ios::binary | std::ios::trunc)
        << "<job>\r\n<script language=\"JScript\">\r\nvar macro_player = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\n"
        << body << "</script>\r\n</job>\r\n";
    // No backslash before a closing quote: the command line would read it as a quote.
    const std::string folder = testkit::bin_dir() + name;
    dir_ = folder + "\\";
    const testkit::CapturedRun run = testkit::run_captured(
        "\"" + testkit::bin_dir() + "vantrel-play.exe\" --report \"" + folder + "\" \"" + job + "\"", 120000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(expected_exit, run.exit_code) << run.err;
    EXPECT_TRUE(contains(run.err, "vantrel-play: report written to " + dir_ + "index.html")) << run.err;
    return read_file(dir_ + "index.html");
  }

  testkit::ChildProcess demo_;
  HWND frame_ = nullptr;
  std::string dir_;
};

const char kMain[] = "function Main() { return macro_player.MainWindow(\"demo\", \"\", \"VantrelDemoFrame\"); }\r\n";

TEST_F(Report, PassingReplayHasARowAndAPictureOfTheDemoPerPlayerCall) {
  start_demo();
  const std::string html = replay("report_pass",
                                  std::string(kMain) +                                           // 4
                                      "Main().SetFocus();\r\n"                                   // 5
                                      "Main().Edit(1022, 64).Click(1, 5, 5, 0);\r\n"             // 6
                                      "Main().Edit(1022, 64).Text = \"replayed\";\r\n"           // 7
                                      "for (var i = 0; i < 2; ++i) Main().Command(40202);\r\n",  // 8
                                  0);
  RECT r;
  ASSERT_TRUE(GetWindowRect(frame_, &r));
  const std::vector<std::string> steps = rows(html);
  ASSERT_EQ(5u, steps.size()) << html;
  const char* lines[] = {"<td class=\"line\">5</td>", "<td class=\"line\">6</td>", "<td class=\"line\">7</td>", "<td class=\"line\">8</td>", "<td class=\"line\">8</td>"};
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_TRUE(contains(steps[i], lines[i])) << steps[i];
    EXPECT_TRUE(contains(steps[i], "class=\"ok\"")) << steps[i];
    const std::string picture = picture_of(steps[i]);
    ASSERT_FALSE(picture.empty()) << steps[i];
    EXPECT_TRUE(contains(steps[i], "<a href=\"" + picture + "\">")) << "full size on a click: " << steps[i];
    const SIZE size = png_size(dir_ + picture);
    EXPECT_EQ(r.right - r.left, size.cx) << picture;
    EXPECT_EQ(r.bottom - r.top, size.cy) << picture;
  }
  EXPECT_TRUE(contains(steps[1], "Edit(1022, 64).Click(1, 5, 5, 0)")) << steps[1];
  EXPECT_TRUE(contains(steps[1], "VantrelDemoFrame")) << "the windows found: " << steps[1];
  EXPECT_TRUE(contains(html, "Steps: 5 passed, 0 failed")) << html;
  EXPECT_TRUE(contains(html, "Target: VantrelDemoFrame &quot;Vantrel Demo&quot; (demo.exe, process " +
                                 std::to_string(demo_.pid()) + ")"))
      << html;
  EXPECT_FALSE(contains(html, "id=\"failure\"")) << html;
}

TEST_F(Report, FailingLineStandsOutWithItsErrorAndPicture) {
  start_demo();
  const std::string html = replay("report_fail",
                                  std::string(kMain) +                                          // 4
                                      "macro_player.FindTimeout = 500;\r\n"                     // 5
                                      "Main().SetFocus();\r\n"                                  // 6
                                      "Main().Button(\"No such button\", 4242).Click(1, 2, 3, 0);\r\n"  // 7
                                      "WScript.Echo(\"not reached\");\r\n",
                                  3);
  const std::string job = testkit::bin_dir() + "report_fail.wsf";
  std::string failed_row;
  for (const std::string& row : rows(html))
    if (contains(row, "class=\"failed\"")) failed_row = row;
  ASSERT_FALSE(failed_row.empty()) << html;
  EXPECT_TRUE(contains(failed_row, "<td class=\"line\">7</td>")) << failed_row;
  EXPECT_TRUE(contains(failed_row, "failed: window not found within 500 ms")) << failed_row;
  EXPECT_FALSE(picture_of(failed_row).empty()) << failed_row;
  EXPECT_GT(png_size(dir_ + picture_of(failed_row)).cx, 0);
  // At the top: the failing line, its text, the error and the picture full size.
  const size_t failure = html.find("<div class=\"failure\" id=\"failure\">");
  ASSERT_NE(std::string::npos, failure) << html;
  EXPECT_LT(failure, html.find("<table")) << "the failure comes before the table";
  EXPECT_TRUE(contains(html, "failed at " + job + "(7)</h2>")) << html;
  EXPECT_TRUE(contains(html, "<code>Main().Button(&quot;No such button&quot;, 4242).Click(1, 2, 3, 0);</code>")) << html;
  EXPECT_TRUE(contains(html, "Steps: " + std::to_string(rows(html).size() - 1) + " passed, 1 failed")) << html;
  EXPECT_EQ(2, count(html, "src=\"" + picture_of(failed_row) + "\"")) << html;
}

TEST_F(Report, TargetThatExitsMidwayAndAJobWithoutATarget) {
  start_demo();
  const std::string html = replay("report_exit",
                                  std::string(kMain) +                  // 4
                                      "macro_player.FindTimeout = 500;\r\n"
                                      "Main().SetFocus();\r\n"          // 6
                                      "Main().Command(40008);\r\n"      // 7: File > Exit
                                      "WScript.Sleep(300);\r\n"
                                      "Main().SetFocus();\r\n",         // 9
                                  3);
  EXPECT_TRUE(demo_.wait(kTimeout));
  EXPECT_TRUE(contains(html, "The target application (process " + std::to_string(demo_.pid()) +
                                 ") exited during the job"))
      << html;
  const std::vector<std::string> steps = rows(html);
  ASSERT_FALSE(steps.empty());
  EXPECT_TRUE(contains(steps.back(), "<td class=\"line\">9</td>")) << steps.back();
  EXPECT_TRUE(contains(steps.back(), "no picture: the target application has exited")) << steps.back();

  // No demo at all: the first call fails and its row says why there is no picture.
  const std::string early = replay("report_early",
                                   std::string(kMain) + "macro_player.FindTimeout = 300;\r\nMain().SetFocus();\r\n", 3);
  const std::vector<std::string> early_steps = rows(early);
  ASSERT_FALSE(early_steps.empty()) << early;
  EXPECT_TRUE(contains(early_steps.back(), "no picture: no target window found yet")) << early_steps.back();
  EXPECT_TRUE(contains(early, "Target: none found")) << early;
}

}  // namespace
