// Reading ahead for a product build. A product's files are many and small, so the build spends
// about as long opening and reading them as parsing them; a helper thread reads the next projects'
// resource scripts, and the headers their quoted includes name in the script's folder, while the
// build parses the current one. The build still decides everything in its own order: it asks the
// prefetcher first whether a file exists and for its text, and looks at the disk itself for
// whatever the prefetcher has not seen. Files are taken as they were when read ahead, as a build
// takes them as they were when it reached them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "idnamer/name_index.h"
#include "support/platform.h"

namespace vantrel {

class VANTREL_API FilePrefetcher : public mrSourceCache {
 public:
  // The file system operations the thread uses (so that tests can count and slow them).
  struct Files {
    bool (*exists)(const std::string& path);
    bool (*read)(const std::string& path, std::string& text);
    std::string (*expand)(const std::string& path);  // the build's path form of a file it opens
    std::string (*beside)(const std::string& file, const std::string& include_name);  // the build's first place for an include
  };

  // `projects` holds, per project in build order, the paths where its resource script may lie, in
  // the order the build tries them. The thread stays at most `ahead` projects ahead of the build.
  FilePrefetcher(std::vector<std::vector<std::string>> projects, size_t ahead, Files files);
  ~FilePrefetcher() override;
  FilePrefetcher(const FilePrefetcher&) = delete;
  FilePrefetcher& operator=(const FilePrefetcher&) = delete;

  // Whether the thread looked at `path`, and then whether it found it.
  bool known(const std::string& path, bool& found) override;
  // The text the thread read for `path` (as the build opens it), moved out; false when it has
  // none (not read ahead, already taken, or not readable).
  bool take(const std::string& path, std::string& text) override;
  // The build is done with one more project.
  void project_done();

 private:
  void run() noexcept;
  void look(const std::string& path, std::unique_lock<std::mutex>& lock);

  const std::vector<std::vector<std::string>> projects_;
  const size_t ahead_;
  const Files files_;
  std::mutex mutex_;
  std::condition_variable progress_;  // the build finished a project, or stop
  size_t done_ = 0;                   // projects the build is done with
  bool stop_ = false;
  std::unordered_map<std::string, bool> exists_;        // path -> found
  std::unordered_map<std::string, std::string> texts_;  // expanded path -> text not yet taken
  std::unordered_set<std::string> read_;                // expanded paths read once
  std::thread thread_;
};

}  // namespace vantrel
