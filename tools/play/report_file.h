// The report's page on disk, written while the job runs: its start at once, then each step's row
// when the step begins and again when it ended, each time followed by the page's end, so that a
// runner stopped from outside leaves a page that ends at the step that was running. At the end
// the whole page is written again with its summary. Before a new report is written, what an older
// report in the same folder wrote (its pictures, and the folders of a suite's jobs) is removed,
// and nothing else.
#pragma once

#include <windows.h>

#include <string>

namespace play {

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Opens FOLDER/index.html (FOLDER ends with its separator) and writes `start`. False when the
  // page cannot be written.
  bool open(const std::string& folder, const std::string& start);
  // Adds `rows` for good, then writes `open_row` (a step still running, may be empty) and `end`
  // after them, replacing what stood after the rows before.
  void update(const std::string& rows, const std::string& open_row, const std::string& end);
  // Replaces the whole page; false when it cannot be written.
  bool finish(const std::string& page);
  const std::string& path() const { return path_; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string path_;
  LONGLONG kept_ = 0;  // bytes that stay: the start and the finished rows
};

// Removes from `folder` (with its separator) what an older report there wrote: the pictures and
// job folders its index.html names, the files of a suite's job folder, and the folders left empty.
void remove_old_report(const std::string& folder);

// The files a suite writes in each job's folder beside the job's report.
extern const char kJobOutputFile[];  // the job's standard output and error
extern const char kJobResultFile[];  // its outcome (see outcome.h), for --merge

}  // namespace play
