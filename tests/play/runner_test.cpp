// vantrel-play run as users run it: a good job with its arguments and included script, and a table
// of bad jobs and bad command lines with their exact messages and exit codes. Jobs are written to
// a folder of their own and run from there, so messages carry the paths as the user typed them.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "run_captured.h"
#include "support/handles.h"
#include "testkit.h"

namespace {

// The folder is made once per test process, on the first call. A failure because it already exists
// is ignored. The trailing backslash lets file names be appended directly.
const std::string& jobs_dir() {
  static const std::string dir = [] {
    const std::string d = testkit::bin_dir() + "play_jobs\\";
    CreateDirectoryA(d.c_str(), nullptr);
    return d;
  }();
  return dir;
}

void write_job(const std::string& name, const std::string& text) {
  // Binary mode writes each "\r\n" exactly as given, and trunc replaces a file left by an earlier
  // run.
  std::ofstream out(jobs_dir() + name, std::ios::binary | std::ios::trunc);
  out << text;
}

// Runs vantrel-play from the jobs folder with `args`.
testkit::CapturedRun play(const std::string& args) {
  // The current directory belongs to the whole process, so the old one is saved here and put back
  // after the run.
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  // Running from the jobs folder lets relative job names resolve, and the messages then carry them
  // exactly as typed.
  SetCurrentDirectoryA(jobs_dir().c_str());
  testkit::CapturedRun run = testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" " + args, 60000);
  SetCurrentDirectoryA(previous);
  return run;
}

// consts.js comes first, so IDOK and twice exist before the inline blocks run. In the last block
// later() is called before its definition and still works, because a function declaration is
// hoisted within its block. All blocks share one scope.
TEST(PlayRunner, RunsTheScriptsOfAJobInOrderInOneScope) {
  write_job("consts.js", "var IDOK = 1;\r\nfunction twice(x) { return 2 * x; }\r\n");
  write_job("good.wsf",
            "<job>\r\n<script language=\"JScript\" src=\"consts.js\" />\r\n<script language=\"JScript\">\r\n"
            "WScript.Echo(\"ok\", twice(IDOK), 2.5, true, WScript.Arguments.length, WScript.Arguments(1));\r\n"
            "WScript.Echo(WScript.ScriptName, WScript.Arguments.Item(0));\r\n"
            "</script>\r\n<script>WScript.Echo(later());\r\nfunction later() { return \"second block\"; }</script>\r\n"
            "</job>\r\n");
  const testkit::CapturedRun run = play("good.wsf first \"two words\"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(0u, run.exit_code) << run.err;
  // Traced: twice(IDOK) gives 2, and the two arguments are "first" and the quoted "two words".
  // Echo separates its values with spaces and ends with "\n". ScriptName is the bare file name.
  EXPECT_EQ("ok 2 2.5 true 2 two words\ngood.wsf first\nsecond block\n", run.out);
  EXPECT_EQ("", run.err);
}

// With the player unregistered, the runner registers the vantrel-player.dll beside it.
TEST(PlayRunner, RegistersThePlayerBesideItWhenItIsNotRegistered) {
  // The player is unregistered through its own export, and the test confirms that the ProgID no
  // longer resolves, so only the runner's registering can make create.js work.
  const std::string dll = testkit::bin_dir() + "vantrel-player.dll";
  HMODULE player = LoadLibraryA(dll.c_str());
  ASSERT_NE(nullptr, player);
  typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
  const auto unregister = reinterpret_cast<RegisterFn>(reinterpret_cast<void*>(GetProcAddress(player, "DllUnregisterServer")));
  ASSERT_NE(nullptr, unregister);
  EXPECT_EQ(S_OK, unregister());
  FreeLibrary(player);
  CLSID clsid;
  ASSERT_FALSE(SUCCEEDED(CLSIDFromProgID(L"ZaderOruzev.ZaderOruzev", &clsid)));

  write_job("create.js", "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\nWScript.Echo(typeof p);\r\n");
  // typeof gives "object" only if the object could be created.
  const testkit::CapturedRun run = play("create.js");
  EXPECT_EQ(0u, run.exit_code) << run.err;
  EXPECT_EQ("object\n", run.out);
  ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"ZaderOruzev.ZaderOruzev", &clsid)));
  char path[MAX_PATH] = {};
  // RegGetValueA takes the buffer size in bytes and updates it.
  DWORD size = sizeof path;
  wchar_t guid[64] = {};
  StringFromGUID2(clsid, guid, 64);
  char key[128] = {};
  // The key is built from the resolved CLSID, so the test checks the entry the ProgID actually
  // points to.
  wsprintfA(key, "CLSID\\%ls\\InprocServer32", guid);
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, path, &size));
  // The dll is compared case-insensitively, since a Windows path may differ in case.
  EXPECT_EQ(0, lstrcmpiA(dll.c_str(), path)) << path;
}

TEST(PlayRunner, HelpListsTheExitCodes) {
  const testkit::CapturedRun run = play("--help");
  EXPECT_EQ(0u, run.exit_code);
  EXPECT_NE(std::string::npos, run.out.find("usage: vantrel-play [options] JOB [ARGUMENT]..."));
  // Only the start of the exit code list is checked.
  EXPECT_NE(std::string::npos, run.out.find("exit codes: 0 the job ran to its end, 1 bad command line"));
}

TEST(PlayRunner, BadJobsAndCommandLines) {
  write_job("consts_bad.js", "var a = 1;\r\nnotAFunction();\r\n");
  const std::string head = "<job>\r\n<script language=\"JScript\">\r\n";
  const std::string tail = "</script>\r\n</job>\r\n";
  struct Case {
    const char* name;  // job file written (empty: none)
    std::string text;
    const char* args;
    DWORD exit_code;
    std::string err;
    std::string out;
  };
  const Case cases[] = {
      {"syntax.wsf", head + "var a = 1;\r\n\r\nvar b = ;\r\n" + tail, "syntax.wsf", 3,
       "syntax.wsf(5): Syntax error\n", ""},
      {"expected.wsf", head + "WScript.Echo(\"not run\");\r\nif (a {\r\n" + tail, "expected.wsf", 3,
       "expected.wsf(4): syntax error: Expected ')'\n", ""},
      {"include.wsf", "<job>\r\n\r\n<script language=\"JScript\" src=\"nowhere\\consts.js\" />\r\n</job>", "include.wsf",
       2, "include.wsf(3): included script not found: nowhere\\consts.js\n", ""},
      {"runtime.wsf", head + "WScript.Echo(\"runs\");\r\nundefinedThing.Click();\r\n" + tail, "runtime.wsf", 3,
       "runtime.wsf(4): 'undefinedThing' is undefined\n", "runs\n"},
      {"in_include.wsf", "<job>\r\n<script src=\"consts_bad.js\"/>\r\n</job>", "in_include.wsf", 3,
       "consts_bad.js(2): Object expected\n", ""},
      {"thrown.wsf", head + "\r\nthrow new Error(\"no such order\");\r\n" + tail, "thrown.wsf", 3,
       "thrown.wsf(4): no such order\n", ""},
      {"thrown.js", "var x;\r\nthrow \"text\";\r\n", "thrown.js", 3, "thrown.js(2): Exception thrown and not caught\n",
       ""},
      {"sleep.js", "WScript.Sleep(\"soon\");\r\n", "sleep.js", 3,
       "sleep.js(1): WScript.Sleep needs one number of milliseconds (0 to one day)\n", ""},
      {"argument.js", "WScript.Echo(WScript.Arguments(3));\r\n", "argument.js a", 3,
       "argument.js(1): WScript.Arguments.Item: no argument 3 (the job has 1)\n", ""},
      // The player's own errors: a window not found within the job's wait, a wrong argument.
      {"nowindow.wsf", head + "var p = new ActiveXObject(\"ZaderOruzev.ZaderOruzev\");\r\np.FindTimeout = 300;\r\n"
                              "p.MainWindow(\"nothing\", \"\", \"NoSuchClass\").Button(\"OK\", 1).Click(1, 2, 3, 0);\r\n" + tail,
       "nowindow.wsf", 3,
       "nowindow.wsf(5): window not found within 300 ms: MainWindow(\"nothing\", \"\", \"NoSuchClass\")"
       ".Button(\"OK\", 1)\n", ""},
      {"badarg.js", "var p = new ActiveXObject(\"Vantrel.Player\");\r\np.MainWindow(\"demo\", 0, \"X\");\r\n", "badarg.js", 3,
       "badarg.js(2): MainWindow: argument 2 (text) must be a string, not a number\n", ""},
      {"badcount.js", "var p = new ActiveXObject(\"Vantrel.Player\");\r\n\r\np.MainWindow();\r\n", "badcount.js", 3,
       "badcount.js(3): MainWindow: expects 3 arguments, got 0\n", ""},
      {"vb.wsf", "<job>\r\n<script language=\"VBScript\">\r\nMsgBox 1\r\n</script></job>", "vb.wsf", 3,
       "vb.wsf(2): unsupported script language \"VBScript\" (only JScript runs here)\n", ""},
      // WScript.Quit ends the job at once with its code: not even a catch block runs.
      {"quit.js", "WScript.Echo(\"before\");\r\ntry { WScript.Quit(7); } catch (e) { WScript.Echo(\"caught\"); }\r\n"
                  "WScript.Echo(\"after\");\r\n",
       "quit.js", 7, "", "before\n"},
      {"quit0.js", "WScript.Quit();\r\nthrow 1;\r\n", "quit0.js", 0, "", ""},
      // An exit code is a whole number from 0 to 255; anything else is an error naming it.
      {"quit_big.js", "WScript.Quit(1e10);\r\n", "quit_big.js", 3,
       "quit_big.js(1): WScript.Quit: the exit code must be a whole number from 0 to 255, not 10000000000\n", ""},
      {"quit_true.js", "WScript.Quit(true);\r\n", "quit_true.js", 3,
       "quit_true.js(1): WScript.Quit: the exit code must be a whole number from 0 to 255, not true\n", ""},
      {"quit_256.js", "WScript.Quit(256);\r\n", "quit_256.js", 3,
       "quit_256.js(1): WScript.Quit: the exit code must be a whole number from 0 to 255, not 256\n", ""},
      {"quit_half.js", "WScript.Quit(2.5);\r\n", "quit_half.js", 3,
       "quit_half.js(1): WScript.Quit: the exit code must be a whole number from 0 to 255, not 2.5\n", ""},
      {"quit_text.js", "WScript.Quit(\"3\");\r\n", "quit_text.js", 3,
       "quit_text.js(1): WScript.Quit: the exit code must be a whole number from 0 to 255, not \"3\"\n", ""},
      {"quit_255.js", "WScript.Quit(255);\r\n", "quit_255.js", 255, "", ""},
      // A member read or assigned as what it is not says so by name.
      {"method_read.js", "var p = new ActiveXObject(\"Vantrel.Player\");\r\nWScript.Echo(p.MainWindow);\r\n",
       "method_read.js", 3, "method_read.js(2): MainWindow is a method, not a property: call it, MainWindow(...)\n", ""},
      {"method_put.js", "var p = new ActiveXObject(\"Vantrel.Player\");\r\np.Click = 3;\r\n", "method_put.js", 3,
       "method_put.js(2): Click is a method, not a property: it cannot be assigned\n", ""},
      {"echo_read.js", "var e = WScript.Echo;\r\n", "echo_read.js", 3,
       "echo_read.js(1): WScript.Echo is a method, not a property: call it, WScript.Echo(...)\n", ""},
      {"name_put.js", "WScript.Name = \"x\";\r\n", "name_put.js", 3, "name_put.js(1): WScript.Name cannot be assigned\n", ""},
      // Includes and jobs that are not regular files are refused without being opened.
      {"device.wsf", "<job>\r\n<script src=\"COM1\"/>\r\n</job>", "device.wsf", 2,
       "device.wsf(2): included script COM1 is a device, not a file\n", ""},
      {"with_nul.wsf", "<job>\r\n<script src=\"NUL\"/>\r\n<script>WScript.Echo(1);</script></job>", "with_nul.wsf", 2,
       "with_nul.wsf(2): included script NUL is a device, not a file\n", ""},
      {"nul_js.wsf", "<job>\r\n\r\n<script src=\"sub\\nul.js\"/>\r\n</job>", "nul_js.wsf", 2,
       "nul_js.wsf(3): included script sub\\nul.js is a device, not a file\n", ""},
      {"folder.wsf", "<job>\r\n<script src=\"play_folder\"/>\r\n</job>", "folder.wsf", 2,
       "folder.wsf(2): included script play_folder is a folder, not a file\n", ""},
      {"pipe.wsf", "<job>\r\n<script src=\"\\\\.\\pipe\\vantrel_test_pipe\"/>\r\n</job>", "pipe.wsf", 2,
       "pipe.wsf(2): included script \\\\.\\pipe\\vantrel_test_pipe is a device, not a file\n", ""},
      {"", "", "CON", 2, "vantrel-play: the job CON is a device, not a file\n", ""},
      {"", "", "nul.wsf", 2, "vantrel-play: the job nul.wsf is a device, not a file\n", ""},
      {"", "", "missing.wsf", 2, "vantrel-play: cannot read the job missing.wsf\n", ""},
      {"", "", "", 1, "vantrel-play: no job given\n(vantrel-play --help lists the options)\n", ""},
      {"", "", "--report", 1, "vantrel-play: --report needs a folder\n(vantrel-play --help lists the options)\n", ""},
      {"", "", "--verbose good.wsf", 1,
       "vantrel-play: unknown option --verbose\n(vantrel-play --help lists the options)\n", ""},
      {"", "", "--shard 3/2 good.wsf", 1,
       "vantrel-play: --shard needs K/N with 1 <= K <= N, not \"3/2\"\n(vantrel-play --help lists the options)\n", ""},
  };
  // This folder is the include that folder.wsf must refuse as a folder.
  CreateDirectoryA((jobs_dir() + "play_folder").c_str(), nullptr);
  // A pipe that a reader would wait on for ever.
  vantrel::unique_file pipe(CreateNamedPipeA("\\\\.\\pipe\\vantrel_test_pipe", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0,
                                             0, nullptr));
  for (const Case& c : cases) {
    // Cases with an empty name write nothing, so the runner meets a missing path or a device name.
    if (*c.name) write_job(c.name, c.text);
    const testkit::CapturedRun run = play(c.args);
    // The test stops here if a run did not finish within its limit, so later cases are not judged
    // on a hung run.
    ASSERT_TRUE(run.finished) << c.args;
    EXPECT_EQ(c.exit_code, run.exit_code) << c.args << "\n" << run.err;
    EXPECT_EQ(c.err, run.err) << c.args;
    EXPECT_EQ(c.out, run.out) << c.args;
  }
}

// An error about a long text is a line of readable length that says how much was left out: a
// thrown message, and a player call quoting a 100,000-character text.
TEST(PlayRunner, LongTextsInErrorsAreCutWithAMark) {
  // new Array(100001).join("x") gives 100,000 x's, because 100,001 empty elements are joined by
  // 100,000 separators.
  write_job("long_throw.js", "throw new Error(new Array(100001).join(\"x\") + \" the end\");\r\n");
  write_job("long_call.js",
            "var p = new ActiveXObject(\"Vantrel.Player\");\r\np.FindTimeout = 100;\r\n"
            "p.MainWindow(\"demo\", new Array(100001).join(\"y\"), \"NoSuchClass\").Click(1, 2, 3, 0);\r\n");
  struct Case {
    const char* job;
    std::string start;   // the message begins so
    std::string marker;  // and says how much was left out
    std::string end;     // it ends so (the cause is kept)
  };
  // The marker "[99,800 more characters]" over 100,000 y's means that 200 of them are kept.
  const Case cases[] = {
      {"long_throw.js", "long_throw.js(1): xxxx", " characters left out ...] ", "xxx the end\n"},
      {"long_call.js", "long_call.js(3): window not found within 100 ms: MainWindow(\"demo\", \"yyy",
       "\"...[99,800 more characters]", ", \"NoSuchClass\")\n"},
  };
  for (const Case& c : cases) {
    const testkit::CapturedRun run = play(c.job);
    EXPECT_EQ(3u, run.exit_code) << c.job;
    // However long the text, the whole error stays under 2,500 bytes.
    EXPECT_LT(run.err.size(), 2500u) << c.job;
    EXPECT_EQ(0u, run.err.find(c.start)) << run.err.substr(0, 200);
    EXPECT_NE(std::string::npos, run.err.find(c.marker)) << run.err;
    ASSERT_GE(run.err.size(), c.end.size());
    // The end of the message must survive the cut, so the cause stays readable after the mark.
    EXPECT_EQ(c.end, run.err.substr(run.err.size() - c.end.size())) << c.job;
  }
}

}  // namespace
