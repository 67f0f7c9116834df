/*
 * Generates a product's resource files as text and, when `write` is true, writes them under
 * `folder`: one shared ID header, then for each project a resource header and a resource script in
 * name.dev\nameR, plus a projects.xml listing every project. Texts are built from fixed counts and
 * index arithmetic only, so the same arguments give the same bytes. The file list comes from
 * product_files, so it keeps the order and paths used here.
 */
#include "product.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace vantrel_bench {

namespace {

// Creates each folder along the path in turn, then the path itself; failures are ignored, so
// folders that already exist do no harm.
void make_folders(const std::string& path) {
  // The search starts at index 3 to pass over a drive root such as "C:\", which is not created.
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(path.c_str(), nullptr);
}

unsigned long long write_file(const std::string& path, const std::string& text, bool write) {
  if (write) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // The size is returned even when nothing is written, so a dry run reports the same byte total as
  // a real one.
  return text.size();
}

const char* const kWords[] = {"core", "view", "grid", "calc", "plot", "mesh", "data", "tool", "edit", "page",
                              "form", "chart", "solver", "report", "import"};
// 15 words, so 225 two-word names before a number is appended.
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
constexpr int kDialogs = 5;
constexpr int kControls = 12;

}  // namespace

std::string project_name(int index) {
  // Index 1 gives "view" + "core" = "viewcore"; index 226 gives "viewcore1".
  std::string name = kWords[index % kWordCount];
  name += kWords[(index / kWordCount) % kWordCount];
  if (index >= kWordCount * kWordCount) name += std::to_string(index / (kWordCount * kWordCount));
  // Every seventh project is another one's name with a "d" added (a debug twin).
  if (index % 7 == 6) name = project_name(index - 1) + "d";
  return name;
}

namespace {

std::string shared_header(const std::string& folder) { return folder + "\\include\\shared\\shared_ids.h"; }
std::string project_folder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name + ".dev\\" + name + "R";
}

}  // namespace

std::vector<std::string> product_files(const std::string& folder, int projects) {
  std::vector<std::string> files{shared_header(folder)};
  for (int p = 0; p < projects; ++p) {
    const std::string name = project_name(p);
    files.push_back(project_folder(folder, name) + "\\resource.h");
    files.push_back(project_folder(folder, name) + "\\" + name + ".rc");
  }
  return files;
}

Product write_product(const std::string& folder, int projects, bool write) {
  Product product;
  if (write) make_folders(folder + "\\include\\shared");
  std::string shared = "// IDs shared by every project\r\n";
  for (int i = 0; i < 40; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "#define IDC_SHARED_%02d %d\r\n#define IDM_SHARED_%02d %d\r\n", i, 900 + i, i,
                  33000 + i);
    shared += line;
  }
  // The shared header holds 40 IDC_ and 40 IDM_ defines.
  product.bytes += write_file(shared_header(folder), shared, write);

  std::string description = "<?xml version=\"1.0\"?>\r\n<projects>\r\n  <dlls>\r\n";
  for (int p = 0; p < projects; ++p) {
    const std::string name = project_name(p);
    std::string upper = name;
    // Only ASCII lower-case letters are raised; digits stay as they are.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    description += "    <dll name=\"" + name + "\" type=\"dll\"/>\r\n";
    const std::string dir = project_folder(folder, name);
    if (write) make_folders(dir);

    std::string header = "// Resource IDs of " + name + "\r\n#define IDS_" + upper + "_TITLE 1\r\n";
    std::string script = "// Resources of " + name + "\r\n#include \"resource.h\"\r\n#include \"..\\..\\include\\shared\\shared_ids.h\"\r\n\r\n";
    char line[256];
    for (int d = 0; d < kDialogs; ++d) {
      std::snprintf(line, sizeof line, "#define IDD_%s_PAGE%d %d\r\n", d == 0 ? "MAIN" : "OPTIONS", d, 100 + d);
      header += line;
      std::snprintf(line, sizeof line,
                    "IDD_%s_PAGE%d DIALOGEX 0, 0, 320, 200\r\nSTYLE DS_SETFONT | WS_CHILD\r\nFONT 8, \"MS Shell Dlg\"\r\nBEGIN\r\n",
                    d == 0 ? "MAIN" : "OPTIONS", d);
      script += line;
      for (int c = 0; c < kControls; ++c) {
        // Page 2, control 3 gives 1043; the numbers repeat in every project.
        const int id = 1000 + d * 20 + c;
        // Most names are the same in every project; some carry the project's name.
        if (c % 4 == 3)
          std::snprintf(line, sizeof line, "#define IDC_%s_FIELD%d_%d %d\r\n", upper.c_str(), d, c, id);
        else
          std::snprintf(line, sizeof line, "#define IDC_PAGE%d_ITEM%d %d\r\n", d, c, id);
        header += line;
        // Skips the 8 characters of "#define " so that the control's name runs up to the space
        // before its number.
        const char* name_start = line + 8;
        const char* name_end = std::strchr(name_start, ' ');
        const std::string control(name_start, name_end);
        std::snprintf(line, sizeof line, "    EDITTEXT        %s,%d,%d,120,14,ES_AUTOHSCROLL\r\n", control.c_str(),
                      10 + (c % 2) * 150, 10 + (c / 2) * 20);
        script += line;
      }
      script += "    DEFPUSHBUTTON   \"OK\",IDOK,200,180,50,14\r\nEND\r\n\r\n";
    }
    for (int m = 0; m < 40; ++m) {
      // Odd menu IDs carry the project's name; even ones share the name COMMAND.
      std::snprintf(line, sizeof line, "#define IDM_%s_%d %d\r\n", m % 2 ? upper.c_str() : "COMMAND", m, 32771 + m);
      header += line;
    }
    for (int x = 0; x < 20; ++x) {
      std::snprintf(line, sizeof line, "#define IDB_IMAGE_%d %d\r\n#define IDR_TOOLBAR_%d %d\r\n", x, 300 + x, x, 400 + x);
      header += line;
    }
    const std::string header_path = dir + "\\resource.h";
    const std::string script_path = dir + "\\" + name + ".rc";
    product.bytes += write_file(header_path, header, write);
    product.bytes += write_file(script_path, script, write);
  }
  product.files = product_files(folder, projects);
  description += "  </dlls>\r\n</projects>\r\n";
  product.description = folder + "\\projects.xml";
  // The description's size is not added to `bytes`.
  write_file(product.description, description, write);
  return product;
}

}  // namespace vantrel_bench
