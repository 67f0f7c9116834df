// Hosts the JScript engine (IActiveScript + IActiveScriptParse, created by its ProgID "JScript")
// and runs a job's script blocks in order in one global scope. Each block is parsed with the line
// where it starts in its file, so the engine's error positions are the file's own lines. Blocks
// run as they are parsed, as the script host runs a .wsf: a block's syntax error is found before
// that block runs, and the first error (syntax, runtime or thrown) ends the job.
#pragma once

#include <windows.h>
#include <activscp.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

#include "job_file.h"

namespace play {

struct ScriptError {
  std::string file;
  unsigned line = 0;  // 1-based line of `file`; 0 when the engine gave none
  std::string message;
  HRESULT code = S_OK;
  bool syntax = false;
};

class ScriptHost {
 public:
  ScriptHost();
  ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Creates the engine; false with `error` set when there is none. COM must be initialised.
  bool create(std::string& error);
  // Makes `object` visible to the job under `name` (call before run).
  void add_object(const std::wstring& name, IDispatch* object);
  // Called with every error the engine reports, before run returns.
  void on_error(std::function<void(const ScriptError&)> handler) { error_handler_ = std::move(handler); }
  // Runs the blocks; false with `error` set at the first error.
  bool run(const std::vector<ScriptBlock>& blocks, ScriptError& error);
  // Stops the engine and releases every object the job holds.
  void close();

  class Site;

 private:
  Site* site_ = nullptr;
  IActiveScript* engine_ = nullptr;
  std::function<void(const ScriptError&)> error_handler_;
};

}  // namespace play
