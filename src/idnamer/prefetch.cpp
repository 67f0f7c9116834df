#include "idnamer/prefetch.h"

#include <string_view>

namespace vantrel {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The names of the quoted includes of a script ("#include" at the start of a line, blanks
// allowed around the "#"); names with escaped quotes are left to the build.
std::vector<std::string> quoted_includes(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] != '#') continue;
    ++i;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (line.compare(i, 7, "include") != 0) continue;
    i += 7;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] != '"') continue;
    const size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos || close == i + 1 || line[close - 1] == '\\') continue;
    names.emplace_back(line.substr(i + 1, close - i - 1));
  }
  return names;
}

}  // namespace

FilePrefetcher::FilePrefetcher(std::vector<std::vector<std::string>> projects, size_t ahead, Files files)
    : projects_(std::move(projects)), ahead_(ahead == 0 ? 1 : ahead), files_(files) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    // No thread: the build reads everything itself.
  }
}

FilePrefetcher::~FilePrefetcher() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  progress_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool FilePrefetcher::known(const std::string& path, bool& found) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto entry = exists_.find(path);
  if (entry == exists_.end()) return false;
  found = entry->second;
  return true;
}

bool FilePrefetcher::take(const std::string& path, std::string& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = texts_.find(path);
  if (found == texts_.end()) return false;
  text = std::move(found->second);
  texts_.erase(found);
  return true;
}

void FilePrefetcher::project_done() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
  }
  progress_.notify_all();
}

// Looks at one file, and reads it when it exists and was not read before, then the files its
// includes name; called with the lock held, which it gives up while it works on the disk.
void FilePrefetcher::look(const std::string& path, std::unique_lock<std::mutex>& lock) {
  if (path.empty() || exists_.count(path) != 0) return;
  lock.unlock();
  const bool found = files_.exists(path);
  std::string expanded;
  std::string text;
  bool have_text = false;
  if (found) {
    expanded = files_.expand(path);
    lock.lock();
    const bool first = read_.insert(expanded).second;
    lock.unlock();
    have_text = first && files_.read(expanded, text);
  }
  std::vector<std::string> includes;
  if (have_text) includes = quoted_includes(text);
  lock.lock();
  exists_.emplace(path, found);
  if (have_text) texts_.emplace(expanded, std::move(text));
  // The build looks for a script's includes beside the script as it opened it.
  for (const std::string& name : includes) look(files_.beside(expanded, name), lock);
}

void FilePrefetcher::run() noexcept {
  try {
    std::unique_lock<std::mutex> lock(mutex_);
    for (size_t p = 0; p < projects_.size(); ++p) {
      progress_.wait(lock, [&] { return stop_ || p < done_ + ahead_; });
      if (stop_) return;
      if (p < done_) continue;  // the build got there first
      for (const std::string& script : projects_[p]) {
        if (stop_) return;
        look(script, lock);
      }
    }
  } catch (...) {
    // Out of memory or the like: the build reads what is left itself.
  }
}

}  // namespace vantrel
