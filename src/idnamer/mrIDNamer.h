// The ID namer: a model of the target application's resources (header constants by header key,
// libraries with their dialogs and control names) that turns numeric control, dialog and command
// IDs into symbolic script expressions, and keeps that model between runs as the resource map
// ("ui_map.rcz" with the constants script "ui_consts.js" beside it).
//
// The model and its queries need nothing of Windows; the map operations (MSXML, files, the zip
// archive) live in mrResMap.cpp. Map results are HRESULT-style codes held in a `long` (the type
// HRESULT is): 0 success, 0x80004005 generic failure, or the failing call's code.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "support/platform.h"

class mrLibraryRes;
class cmZip;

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

  void warning(const std::string& message) override;
  void error(const std::string& message) override;

  // ---- the stored map ----
  static std::string get_res_path();
  static std::string get_res_file();
  static std::string get_const_file();
  long load_def_map();
  long save_def_map();
  long update_def_map();

  static const std::string general_head;

 protected:
  void clear_all();
  mrLibraryRes* add_lib(const std::string& name);
  mrHeader* add_header(mrLibraryRes* library, const std::string& key, const std::string& path);
  void add_constant(const std::string& constant, int64_t value, mrHeader* header);
  static int64_t to_int(const std::string& text);

  long load_res_map(const std::string& archive_path);
  long save_res_map(const std::string& archive_path);
  long check_res_map(const std::string& archive_path);
  int save_all_declarations(const std::string& script_path);
  static int add_file_to_zip(cmZip& zip, const std::string& file_path, const std::string& folder);
  static int add_dir_to_zip(cmZip& zip, const std::string& folder_path, const std::string& folder);
  // The text of the constants script (CR LF line ends).
  std::string declarations_text() const;

  // Registers the qualified name header_key.constant under `value` (one-character rule).
  void register_name(const std::string& constant, int64_t value, const std::string& header_key);

 private:
  friend struct mrResMapIO;  // the XML, file and archive work of the map operations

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
