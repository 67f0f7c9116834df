/*
 * Test helpers that turn a recorded job into something cscript can run and check. job_scripts
 * pulls out each script element's text, inline or read from its src file. run_job joins these
 * behind player.js into one .js file beside the test binary. It then runs cscript with stdout and
 * stderr going to an .out file, and reads that file back as lines. golden_job and read_source_file
 * load expected files from the source tree, and expect_chains appends the line a complete run ends
 * with.
 */
#include "jscript_run.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "support/handles.h"
#include "testkit.h"

namespace jobs {

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// For `<script src="c.js">` it reads c.js; for `<script>x</script>` it takes "x". Scanning resumes
// after the tag or the closing tag, and it stops at the first tag left unclosed.
std::vector<std::string> job_scripts(const std::string& job) {
  std::vector<std::string> scripts;
  size_t at = 0;
  while ((at = job.find("<script", at)) != std::string::npos) {
    const size_t tag_end = job.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string tag = job.substr(at, tag_end - at + 1);
    const size_t src = tag.find("src=\"");
    if (src != std::string::npos) {
      // Skips the five characters of src=".
      const size_t start = src + 5;
      const size_t end = tag.find('"', start);
      scripts.push_back(read_file(tag.substr(start, end - start)));
      at = tag_end + 1;
      continue;
    }
    const size_t close = job.find("</script>", tag_end);
    if (close == std::string::npos) break;
    scripts.push_back(job.substr(tag_end + 1, close - tag_end - 1));
    // Skips the nine characters of "</script>".
    at = close + 9;
  }
  return scripts;
}

std::string read_source_file(const std::string& relative) {
  return read_file(testkit::wine_path(VANTREL_SOURCE_DIR "/" + relative));
}

std::string golden_job(const std::string& name, const std::string& constants_path) {
  const std::string golden = read_source_file("tests/jobs/golden/" + name + ".wsf");
  std::string job;
  for (const char c : golden) {
    // Each LF gets a CR before it, so golden files kept with LF ends compare byte for byte with
    // the recorder's CR LF output.
    if (c == '\n') job += '\r';
    job += c;
  }
  const size_t place = job.find("@CONSTS@");
  // Replaces the eight characters of the first "@CONSTS@" only.
  if (place != std::string::npos) job.replace(place, 8, constants_path);
  return job;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the CR of a CR LF end, so it is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

ScriptRun run_job(const std::string& job, const std::string& name, const std::string* constants) {
  ScriptRun run;
  const std::string dir = testkit::bin_dir();
  const std::string player = read_file(dir + "player.js");
  if (player.empty()) {
    run.error = "player.js missing beside the test";
    return run;
  }
  std::string js = player + "\r\n";
  const std::vector<std::string> scripts = job_scripts(job);
  for (size_t i = 0; i < scripts.size(); ++i)
    js += (i == 0 && constants ? *constants : scripts[i]) + "\r\n";
  const std::string js_path = dir + "job_" + name + ".js";
  const std::string out_path = dir + "job_" + name + ".out";
  if (!write_file(js_path, js)) {
    run.error = "cannot write " + js_path;
    return run;
  }

  // The handle is inheritable, and CreateProcess below passes TRUE for inheritance, so cscript
  // writes straight into the .out file.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  vantrel::unique_file out(CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) {
    run.error = "cannot create " + out_path;
    return run;
  }
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out.get();
  si.hStdError = out.get();
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::string command = "cscript.exe //nologo \"" + js_path + "\"";
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &si, &pi)) {
    run.error = "cannot start cscript";
    return run;
  }
  vantrel::unique_process process(pi.hProcess);
  vantrel::unique_kernel_handle thread(pi.hThread);
  // Closes this process's copy of the file handle once the child holds its own.
  out.reset();
  // After 60 seconds the process is killed and `ran` stays false.
  if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    run.error = "cscript did not end within 60 s";
    return run;
  }
  // The exit code is kept but does not decide the outcome; the lines are read whatever it is.
  GetExitCodeProcess(process.get(), &run.exit_code);
  run.ran = true;
  run.lines = lines_of(read_file(out_path));
  return run;
}

std::vector<std::string> expect_chains(const std::vector<std::string>& chains) {
  std::vector<std::string> all = chains;
  all.push_back("Script ended");
  return all;
}

}  // namespace jobs
