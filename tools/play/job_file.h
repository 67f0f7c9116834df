// The text of a job, split into the scripts the engine runs in order. A .wsf job is an XML-like
// file: within its (first) <job> element, each <script> element either names a script file by its
// src attribute (resolved against the job's folder when relative) or holds JScript inline,
// optionally wrapped in CDATA. A .js job is one script. Every block remembers the line of the file
// where its text starts, so the engine's error lines are the file's own. Written without
// windows.h: the job text is plain string work.
#pragma once

#include <string>
#include <vector>

namespace play {

struct ScriptBlock {
  std::string src;          // the src attribute as written; empty for inline text
  std::string file;         // where the text lives, for messages: the job, or the included script
  std::string text;         // inline text (an included script's text is filled in by the loader)
  unsigned first_line = 1;  // line of `file` where `text` starts (1-based)
  unsigned tag_line = 1;    // line of the <script> tag in the job
};

struct JobSplit {
  std::vector<ScriptBlock> blocks;
  std::string error;  // empty when the job text is usable
  unsigned error_line = 0;
};

// True when `path` names a plain JScript file (.js) rather than a .wsf job.
bool is_plain_script(const std::string& path);

// Splits `text`, read from `job_path`. Included scripts are not read here (their `text` is empty
// and `file` is their src combined with the job's folder).
JobSplit split_job(const std::string& job_path, const std::string& text);

// The folder part of `path` with its trailing separator ("" when there is none).
std::string folder_of(const std::string& path);

// `src` resolved against the folder of `job_path` when it is relative.
std::string resolve_include(const std::string& job_path, const std::string& src);

}  // namespace play
