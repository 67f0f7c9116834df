// The ID namer: a model of the target application's resources (header constants by header key,
// libraries with their dialogs and control names) that turns numeric control, dialog and command
// IDs into symbolic script expressions.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "support/platform.h"

class mrLibraryRes;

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
  std::string name;
  std::map<int64_t, std::string> controls;
  mrLibraryRes& library;
};

class VANTREL_API mrLibraryRes {
 public:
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

  void warning(const std::string& message) override;
  void error(const std::string& message) override;

  static const std::string general_head;

 protected:
  void clear_all();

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
