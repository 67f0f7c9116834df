// Replays a recorded job with vantrel-play on a freshly started demo and reads the demo's state
// afterwards, for the round-trip tests of the recorders. The test's application folder must hold
// demo.exe, vantrel-play.exe and vantrel-player.dll.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

#include "demo_protocol.h"
#include "run_captured.h"
#include "testkit.h"

namespace testkit {

struct Replay {
  CapturedRun play;   // vantrel-play's run
  std::string state;  // the demo's state dump after it; empty when the demo did not answer
};

// Writes `job` as <name>.wsf in the application folder, its constants script stood in for by an
// empty one (the tests' private folders have no stored ID map), starts the demo (in `demo_dir`
// when given) and runs the job against it; the demo is closed afterwards.
inline Replay replay_on_fresh_demo(const std::string& job, const std::string& name,
                                   const std::string& demo_dir = std::string()) {
  Replay result;
  const std::string folder = bin_dir();
  std::ofstream(folder + name + "_consts.js") << "var demo = {};\n";
  std::string local = job;
  const size_t src = local.find("src=\"");
  if (src != std::string::npos) {
    const size_t end = local.find('"', src + 5);
    local.replace(src + 5, end - (src + 5), name + "_consts.js");
  }
  const std::string path = folder + name + ".wsf";
  std::ofstream(path, std::ios::binary) << local;

  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof previous, previous);
  if (!demo_dir.empty()) SetCurrentDirectoryA(demo_dir.c_str());
  ChildProcess demo;
  const bool started = demo.start("\"" + folder + "demo.exe\"");
  SetCurrentDirectoryA(previous);
  if (!started) return result;
  HWND frame = wait_for_top_window(demo.pid(), demo::kFrameClass, demo::kFrameTitle, 30000);
  if (frame == nullptr || !wait_until([&] { return IsWindowVisible(frame) != FALSE; }, 30000)) return result;
  result.play = run_captured("\"" + folder + "vantrel-play.exe\" \"" + path + "\"", 180000);
  result.state = demo_state(frame);
  PostMessageA(frame, WM_CLOSE, 0, 0);
  demo.wait(20000);
  return result;
}

}  // namespace testkit
