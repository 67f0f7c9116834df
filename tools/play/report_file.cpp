#include "report_file.h"

#include <cctype>
#include <vector>

#include "files.h"
#include "text.h"

namespace play {

const char kJobOutputFile[] = "output.txt";
const char kJobResultFile[] = "job-result.txt";

namespace {

bool write_at(HANDLE file, LONGLONG at, const std::string& text) {
  LARGE_INTEGER position;
  position.QuadPart = at;
  if (!SetFilePointerEx(file, position, nullptr, FILE_BEGIN)) return false;
  DWORD written = 0;
  return text.empty() || (WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                          written == text.size());
}

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// step-001.png, job-error.png: the pictures a report writes.
bool is_report_picture(const std::string& name) {
  if (name == "job-error.png") return true;
  return name.size() > 9 && name.compare(0, 5, "step-") == 0 && name.compare(name.size() - 4, 4, ".png") == 0 &&
         all_digits(name.substr(5, name.size() - 9));
}

// 001-name/index.html: a job's report in a suite's report. The folder name is returned.
bool is_job_report_link(const std::string& link, std::string& folder) {
  const std::string tail = "/index.html";
  if (link.size() <= tail.size() || link.compare(link.size() - tail.size(), tail.size(), tail) != 0) return false;
  folder = link.substr(0, link.size() - tail.size());
  const size_t dash = folder.find('-');
  return dash != std::string::npos && dash >= 3 && all_digits(folder.substr(0, dash)) &&
         folder.find_first_of("/\\:") == std::string::npos && folder.find("..") == std::string::npos;
}

// The values of every src="..." and href="..." of a page.
std::vector<std::string> links_of(const std::string& page) {
  std::vector<std::string> out;
  for (const char* attribute : {"src=\"", "href=\""}) {
    const std::string a = attribute;
    for (size_t at = page.find(a); at != std::string::npos; at = page.find(a, at + 1)) {
      const size_t start = at + a.size();
      const size_t end = page.find('"', start);
      if (end == std::string::npos) break;
      out.push_back(page.substr(start, end - start));
    }
  }
  return out;
}

}  // namespace

ReportFile::~ReportFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool ReportFile::open(const std::string& folder, const std::string& start) {
  path_ = folder + "index.html";
  file_ = CreateFileW(widen(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return false;
  if (!write_at(file_, 0, start)) return false;
  kept_ = static_cast<LONGLONG>(start.size());
  return true;
}

void ReportFile::update(const std::string& rows, const std::string& open_row, const std::string& end) {
  if (file_ == INVALID_HANDLE_VALUE) return;
  if (!write_at(file_, kept_, rows)) return;
  kept_ += static_cast<LONGLONG>(rows.size());
  if (write_at(file_, kept_, open_row + end)) SetEndOfFile(file_);
}

bool ReportFile::finish(const std::string& page) {
  if (file_ == INVALID_HANDLE_VALUE) return write_file(path_, page);
  const bool ok = write_at(file_, 0, page) && SetEndOfFile(file_);
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  return ok;
}

void remove_old_report(const std::string& folder) {
  std::string page, why;
  if (!read_regular_file(folder + "index.html", page, why)) return;
  for (const std::string& link : links_of(page)) {
    std::string job_folder;
    if (is_report_picture(link)) {
      DeleteFileW(widen(folder + link).c_str());
    } else if (is_job_report_link(link, job_folder)) {
      const std::string sub = folder + job_folder + "\\";
      remove_old_report(sub);
      DeleteFileW(widen(sub + "index.html").c_str());
      DeleteFileW(widen(sub + kJobOutputFile).c_str());
      DeleteFileW(widen(sub + kJobResultFile).c_str());
      RemoveDirectoryW(widen(sub).c_str());  // only when nothing else is in it
    }
  }
}

}  // namespace play
