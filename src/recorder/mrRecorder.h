// The object through which a host drives a recording: it starts and stops the hooks, receives the
// records the target sends (the host passes each WM_COPYDATA on), owns the recorded actions, the
// window tree and the ID namer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "idnamer/mrIDNamer.h"
#include "recorder/mrAction.h"
#include "support/platform.h"
#include "window/mrWindowInfo.h"

class VANTREL_API mrRecorder {
 public:
  // One window of the tree of declared windows.
  struct VANTREL_API mrWindowNode {
    mrWindowNode();
    mrWindowNode(const mrWindowInfo& info, const std::string& declaration_text,
                 const std::string& variable);

    mrWindowInfo window;
    mrWindowNode* parent;
    std::vector<mrWindowNode*> children;  // not owning
    std::string declaration;
    std::string variable_name;
    std::string identifier;
    uint8_t used;
    uint8_t declared;
  };

  using action_list = std::list<std::unique_ptr<mrAction>>;

  // Binds the factories of slots 1 to 17 to this recorder.
  mrRecorder();
  ~mrRecorder();
  mrRecorder(const mrRecorder&) = delete;
  mrRecorder& operator=(const mrRecorder&) = delete;

  // Installs the hooks into `thread_id` with `recorder_window` receiving the records; false when
  // a recording is already active in any process (nothing is cleared then).
  bool start_recording(HWND recorder_window, uint32_t thread_id);
  // Removes the hooks; the actions stay. Harmless when nothing is recording.
  void stop_recording();

  // Routes one record (WM_COPYDATA's dwData and lpData) to the factory of its kind. Prefer the
  // three-argument form: it drops a record whose size (cbData) cannot be one of its kind.
  void copy_data(uint64_t kind, const void* record);
  void copy_data(uint64_t kind, const void* record, uint64_t size);

  action_list& get_actions() { return m_actions; }
  const action_list& get_actions() const { return m_actions; }

  // The job text and the declaration chain of a path come with the window tree.
  void get_script(std::string& out);
  void get_declaration(const mrWindowPath& path, std::string& out);

  void set_raw_mode(bool raw);
  bool get_raw_mode() const;
  void add_ignore_command(int command);
  void clear_ignore_commands();

  mrIDNamer& get_namer() { return m_namer; }

 protected:
  void clear_actions();
  void clear_windows();

 private:
  void route(uint64_t kind, const void* record) noexcept;

  action_list m_actions;
  std::vector<std::unique_ptr<mrWindowNode>> m_window_nodes;
  mrWindowNode m_root;
  mrIDNamer m_namer;
};
