// A generated product for the ID namer: N projects laid out as a real product is (a project
// description file, each project's resource script and resource header in name.dev\nameR, a
// header shared by all projects), with the same ID numbers reused in every project as real
// products do. Used by the benchmarks and by the tests that pin the stored map byte for byte.
#pragma once

#include <string>
#include <vector>

namespace vantrel_bench {

struct Product {
  std::string description;          // the project description file
  std::vector<std::string> files;   // every resource script and header the namer reads
  unsigned long long bytes = 0;     // their total size
};

// Writes a product of `projects` projects under `folder` (a Windows path, created as needed) and
// returns what it wrote (with `write` false it only tells what it would write). The same arguments
// always give the same bytes.
Product write_product(const std::string& folder, int projects, bool write = true);

// The files write_product writes for `projects` projects under `folder`, in its order (the text
// files the namer reads), without making their texts.
std::vector<std::string> product_files(const std::string& folder, int projects);

// The name of project `index`: short and long names, some one letter longer than another one
// (the naming rule's case), all lower-case.
std::string project_name(int index);

}  // namespace vantrel_bench
