// The demo application's resource map, built from its sources by scripts/build-demo-map.sh: a
// recorder beside the tool names every control of the demo's dialogs and every command
// symbolically, and the constants script defines each of those names for Windows Script Host.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "demo_protocol.h"
#include "files.h"
#include "idnamer/mrIDNamer.h"
#include "run_captured.h"
#include "support/handles.h"
#include "testkit.h"

namespace {

class DemoMap : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(files::to_lower(files::binary_path("demo_map/file/ui_recording")),
              files::to_lower(mrIDNamer::get_res_path()));
    testing::internal::CaptureStdout();
    const long hr = namer_.load_def_map();
    loading_output_ = testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, hr);
  }
  // A script expression and the value it must have.
  void expect_name(int64_t id, const char* prefix, uint32_t dialog, const char* library, const std::string& name) {
    EXPECT_EQ(name, namer_.get_definition(id, prefix, dialog, library))
        << "id " << id << " prefix " << prefix << " dialog " << dialog << " library " << library;
    names_.emplace_back(name, id);
  }

  vantrel::com_apartment com_;
  mrIDNamer namer_;
  std::string loading_output_;
  std::vector<std::pair<std::string, int64_t>> names_;
};

TEST_F(DemoMap, ControlsAndCommandsHaveNamesThatTheConstantsScriptDefines) {
  EXPECT_EQ("", loading_output_);  // every control of the map resolves
  ASSERT_EQ(1u, namer_.libraries.count("demo"));
  const mrLibraryRes& demo = *namer_.libraries.at("demo");
  EXPECT_EQ(1u, demo.headers.count("demo"));
  EXPECT_EQ(1u, demo.headers.count("general"));

  // As declarations ask: a control with its dialog's template ID and the library the dialog
  // names, commands with the prefix "IDM_".
  struct Case {
    int64_t id;
    const char* prefix;
    uint32_t dialog;
    const char* library;
    const char* name;
  } cases[] = {
      {IDC_NAME_EDIT, "IDC_", IDD_CONTROLS, "demo", "demo.IDC_NAME_EDIT"},
      {IDC_APPLY_BUTTON, "IDC_", IDD_CONTROLS, "demo", "demo.IDC_APPLY_BUTTON"},
      {IDC_FRUIT_LIST, "IDC_", IDD_CONTROLS, "demoG", "demo.IDC_FRUIT_LIST"},
      {IDC_ZOOM_TRACKBAR, "IDC_", IDD_CONTROLS, "demo", "demo.IDC_ZOOM_TRACKBAR"},
      {IDC_SHOW_GRID_CHECK, "IDC_", IDD_PROBE_VISIBLE, "", "demo.IDC_SHOW_GRID_CHECK"},
      {IDC_USER_EDIT, "IDC_", IDD_SETTINGS, "demo", "demo.IDC_USER_EDIT"},
      {IDC_CAD_VIEW, "IDC_", IDD_MODEL, "demo", "demo.IDC_CAD_VIEW"},
      {IDOK, "IDC_", IDD_SETTINGS, "demo", "general.IDOK"},
      {IDCANCEL, "IDC_", IDD_SETTINGS, "demo", "general.IDCANCEL"},
      {IDC_CONTROLS_PANE, "IDC_", 0, "", "demo.IDC_CONTROLS_PANE"},
      {IDC_TOOLBAR, "IDC_", 0, "", "demo.IDC_TOOLBAR"},
      {IDD_SETTINGS, "IDD_", 0, "", "demo.IDD_SETTINGS"},
      {IDM_EDIT_SETTINGS, "IDM_", 0, "", "demo.IDM_EDIT_SETTINGS"},
      {IDM_FILE_OPEN, "IDM_", 0, "", "demo.IDM_FILE_OPEN"},
      {IDM_HELP_WEBSITE, "IDM_", 0, "demo", "demo.IDM_HELP_WEBSITE"},
  };
  for (const Case& c : cases) expect_name(c.id, c.prefix, c.dialog, c.library, c.name);

  // Every control of every dialog template, and every command: as many as the demo's sources hold.
  const auto count_lines = [](const std::string& file, const std::regex& pattern) {
    std::ifstream in(testkit::wine_path(std::string(VANTREL_SOURCE_DIR) + "/demo/demo.dev/demoR/" + file));
    int n = 0;
    for (std::string line; std::getline(in, line);) n += std::regex_search(line, pattern) ? 1 : 0;
    return n;
  };
  const int templates = count_lines("demo.rc", std::regex("^IDD_\\w+\\s+DIALOGEX"));
  const int command_ids = count_lines("resource.h", std::regex("^#define\\s+IDM_"));
  ASSERT_GT(templates, 0);
  EXPECT_EQ(static_cast<size_t>(templates), demo.dialogs.size());
  for (const auto& dialog : demo.dialogs) {
    EXPECT_FALSE(dialog.second->controls.empty()) << dialog.second->name;
    for (const auto& control : dialog.second->controls) {
      const std::string& name = control.second;
      const bool platform = name.compare(0, 4, "IDC_") != 0;  // IDOK and its kin
      expect_name(control.first, "IDC_", dialog.first, "demo", (platform ? "general." : "demo.") + name);
    }
  }
  int commands = 0;
  for (const auto& constant : namer_.headers.at("demo")->constants) {
    if (constant.first.compare(0, 4, "IDM_") != 0) continue;
    expect_name(constant.second, "IDM_", 0, "", "demo." + constant.first);
    ++commands;
  }
  EXPECT_EQ(command_ids, commands);

  // Windows Script Host runs the constants script with a line per name that prints its value.
  std::string script = files::read(mrIDNamer::get_const_file());
  ASSERT_FALSE(script.empty());
  std::string expected;
  for (const auto& n : names_) {
    script += "WScript.Echo(\"" + n.first + "=\" + " + n.first + ");\r\n";
    expected += n.first + "=" + std::to_string(n.second) + "\n";
  }
  const std::string check = files::binary_path("demo_map/check_consts.js");
  ASSERT_TRUE(files::write(check, script));
  const testkit::CapturedRun run = testkit::run_captured("cscript.exe //nologo \"" + check + "\"", 60000);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(0u, run.exit_code) << run.err;
  EXPECT_EQ(expected, run.out);
}

}  // namespace
