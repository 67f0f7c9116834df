// The ID namer: a model of the target application's resources (header constants by header key,
// libraries with their dialogs and control names) that turns numeric control, dialog and command
// IDs into symbolic script expressions, and keeps that model between runs as the resource map
// ("ui_map.rcz" with the constants script "ui_consts.js" beside it).
//
// The model and its queries (mrIDNamer.cpp), the header scanner (mrHeaderScan.cpp) and the
// resource-script reader (mrResScript.cpp) need nothing of Windows. The platform work lives beside
// them: path expansion and include search (mrNamerPaths.cpp), the stored map's files and archive
// (mrResMap.cpp; its documents in map_docs.cpp, portable) and library processing with MSXML
// (mrLibraries.cpp, mrXmlDom.cpp).
// Map results are HRESULT-style codes held in a `long` (the type HRESULT is): 0 success,
// 0x80004005 generic failure, or the failing call's code.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "support/platform.h"

class mrLibraryRes;
struct mrNamerIndexes;
class mrSourceCache;

// One lexeme of a resource script.
class VANTREL_API mrLexem {
 public:
  enum { ltNONE = 0, ltIDENTIFIER = 1, ltINTEGER = 2, ltSEPARATOR = 3, ltSTRING = 4 };
  std::string text;  // for a string: the content without quotes, escapes resolved
  int64_t value = 0;  // the number of an integer lexeme
  int type = ltNONE;
};

// Abstract log sink of the namer.
class VANTREL_API mrLog {
 public:
  virtual void warning(const std::string& message) = 0;
  virtual void error(const std::string& message) = 0;
  virtual ~mrLog() = default;
};

class VANTREL_API mrHeader {
 public:
  std::string path;  // full lower-cased path; empty for headers made from a stored map
  std::string name;  // the header key
  std::map<std::string, int64_t> constants;
};

class VANTREL_API mrDialogRes {
 public:
  mrDialogRes(const std::string& dialog_name, mrLibraryRes& owner) : name(dialog_name), library(owner) {}
  mrDialogRes(const mrDialogRes&) = delete;
  mrDialogRes& operator=(const mrDialogRes&) = delete;

  // Enters the control under the value its name has in the library's headers; prints an error
  // line (uncounted) when no header of the library defines the name.
  void add_control(const std::string& control_name);

  std::string name;
  std::map<int64_t, std::string> controls;
  mrLibraryRes& library;
};

class VANTREL_API mrLibraryRes {
 public:
  mrLibraryRes() = default;
  explicit mrLibraryRes(const std::string& library_name) : name(library_name) {}
  mrLibraryRes(const mrLibraryRes&) = delete;
  mrLibraryRes& operator=(const mrLibraryRes&) = delete;

  // Replaces any dialog of that ID by a new one without controls.
  mrDialogRes* add_dialog(const std::string& dialog_name, uint32_t id);
  // The value of `constant_name` in the first of the library's headers (key order) that holds it.
  bool find_constant(const std::string& constant_name, int64_t& value) const;

  std::string name;
  std::map<uint32_t, std::unique_ptr<mrDialogRes>> dialogs;
  std::map<std::string, mrHeader*> headers;  // not owned: the namer owns every header
};

class VANTREL_API mrIDNamer : public mrLog {
 public:
  mrIDNamer();
  ~mrIDNamer() override;
  mrIDNamer(const mrIDNamer&) = delete;
  mrIDNamer& operator=(const mrIDNamer&) = delete;

  void clear() {}

  // Registers `constant` with `value` under header `header_key` (created when missing).
  void add_constant(const std::string& header_key, const std::string& constant, int64_t value);
  // A control the application creates at run time; 1 when it was entered into its dialog.
  int add_dynamic_control(const std::string& library, const std::string& dialog, const std::string& header_key,
                          const std::string& control, int value);
  // The script expression for `id`: a qualified or bare name, names joined by " | ", or the number.
  std::string get_definition(int64_t id, const std::string& prefix, uint32_t dialog_id,
                             const std::string& library) const;
  // Whether the IDs of windows of `module` (a trimmed module name) are this map's to name: the
  // module is one of its libraries (found as get_definition finds a library: lower-cased, then
  // without its last letter), the module is not known (empty), or the map describes no library at
  // all (its constants were given by hand).
  bool describes_module(const std::string& module) const;

  void warning(const std::string& message) override;
  void error(const std::string& message) override;

  // ---- building the model from headers and resource scripts ----
  void add_include_path(const std::string& folder);
  void add_lib_path(const std::string& folder);
  std::string get_platform_sdk_include_dir();
  static std::string get_atlmfc_include_dir();
  // Reads one header (once per build); 1 when read now or earlier, 0 when it cannot be opened.
  int process_header_file(mrLibraryRes* library, const std::string& path);
  // Reads one resource script into its library; 0 when it cannot be opened or is malformed.
  int process_resource_file(const std::string& path);
  // Reads the scripts of every project listed in a project description file (COM initialised).
  long process_all_libs(const std::string& path);

  // ---- the stored map ----
  static std::string get_res_path();
  static std::string get_res_file();
  static std::string get_const_file();
  long load_def_map();
  // What the model is after a successful save: what the new map holds (as if loaded from it), or
  // nothing (for a caller that is done with it, which then pays for no reloading).
  enum class AfterSave { kReload, kRelease };
  long save_def_map();
  long save_def_map(AfterSave after);
  long update_def_map();
  long update_def_map(AfterSave after);

  // While a batch is open, registrations are held back; when the last open batch closes they are
  // filed value by value, each value's in the order they were made. A value's names depend only
  // on its own registrations, so `values` ends as if each had been filed at once, and the index
  // of one value is worked on while it is in the processor's cache. `values` is complete only
  // outside batches. A caller that builds a model only to save it and release it may hold a batch
  // around both: the names are then never filed.
  class VANTREL_API NameBatch {
   public:
    explicit NameBatch(mrIDNamer& namer);
    ~NameBatch();
    NameBatch(const NameBatch&) = delete;
    NameBatch& operator=(const NameBatch&) = delete;

   private:
    mrIDNamer& namer_;
  };


  static const std::string general_head;

 protected:
  void clear_all();
  mrLibraryRes* add_lib(const std::string& name);
  mrHeader* add_header(mrLibraryRes* library, const std::string& key, const std::string& path);
  void add_constant(const std::string& constant, int64_t value, mrHeader* header);
  static int64_t to_int(const std::string& text);
  // The whole file as bytes, cut at its first zero byte; false when it cannot be opened.
  static bool read_text_file(const std::string& path, std::string& text);

  long load_res_map(const std::string& archive_path);
  long save_res_map(const std::string& archive_path);
  long check_res_map(const std::string& archive_path);
  // As above, loading the stored map into `stored` (an empty namer), which the caller keeps.
  long check_res_map(const std::string& archive_path, mrIDNamer& stored);
  // Takes over the libraries and headers of `stored` that this model lacks.
  void keep_untouched(const mrIDNamer& stored);
  int save_all_declarations(const std::string& script_path);
  // The text of the constants script (CR LF line ends).
  std::string declarations_text() const;
  // The same text in pieces of about `block_size` bytes, each handed to `emit` (false stops;
  // the result is then false), so that a large script is never held whole.
  bool declarations_in_blocks(size_t block_size, const std::function<bool(std::string_view)>& emit) const;

  // Header scanning.
  static std::string expand_path(const std::string& path);
  void calculate_platform_header_path();
  int process_header_in_paths(mrLibraryRes* library, const std::string& include_name, const std::string& including_path);
  void process_line(std::string_view line, mrLibraryRes* library, mrHeader* header);
  // The header key of an expanded, lower-cased path: "general" unless a path on drive p: names it.
  static std::string header_key(const std::string& lower_path);

  // The resource-script lexer: each reader advances `pos` and returns 1 on success.
  static int skip_blanks(const std::string& text, int& pos);
  static int next_line(const std::string& text, int& pos);
  static int parse_int(const std::string& text, int& pos, mrLexem& lexem);
  static int parse_id(const std::string& text, int& pos, mrLexem& lexem);
  static int parse_string(const std::string& text, int& pos, mrLexem& lexem);
  static int parse_separator(const std::string& text, int& pos, mrLexem& lexem);
  static int next_lexeme(const std::string& text, int& pos, mrLexem& lexem);
  // The statements of a script's text (read from `script_path`) into `library`.
  int process_resource_text(mrLibraryRes* library, const std::string& text, const std::string& script_path);

  // Registers the qualified name header_key.constant under `value` (one-character rule).
  void register_name(const std::string& constant, int64_t value, const std::string& header_key);

 private:
  friend struct mrResMapIO;  // the XML, file and archive work of the map operations
  // The buffer for the text of a file being read: the namer's own for its include depth, so that
  // a build does not allocate one for every file.
  class ReadBuffer {
   public:
    explicit ReadBuffer(mrIDNamer& namer);
    ~ReadBuffer();
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    std::string& text() { return *text_; }

   private:
    mrIDNamer& namer_;
    std::string* text_;
  };
  // Whether `file` was read in this build (it is recorded as read from now on).
  bool already_processed(const std::string& file);
  // Files the registrations that batches held back.
  void file_pending_names();
  // While it lives, the build takes what `sources` read ahead.
  class SourcesInUse {
   public:
    SourcesInUse(mrIDNamer& namer, mrSourceCache& sources);
    ~SourcesInUse();
    SourcesInUse(const SourcesInUse&) = delete;
    SourcesInUse& operator=(const SourcesInUse&) = delete;

   private:
    mrIDNamer& namer_;
  };
  // A source file's text for the build: what was read ahead, else read now.
  bool read_source(const std::string& path, std::string& text);
  // Whether a source file exists (a file, not a folder): what was found ahead, else looked at now.
  bool source_exists(const std::string& path);
  // The first place an include is looked for: beside the including file.
  static std::string include_beside(const std::string& including_path, const std::string& include_name);

  std::unique_ptr<mrNamerIndexes> indexes_;

 public:
  std::map<std::string, std::unique_ptr<mrHeader>> headers;
  std::map<int64_t, std::list<std::string>> values;
  std::map<std::string, std::unique_ptr<mrLibraryRes>> libraries;
  std::list<std::string> include_paths;
  std::list<std::string> lib_paths;
  std::list<std::string> processed_files;
  uint32_t error_count = 0;
  uint32_t warning_count = 0;
  std::string platform_header_path;
};
