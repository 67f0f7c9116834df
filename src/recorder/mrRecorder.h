// The object through which a host drives a recording: it starts and stops the hooks, receives the
// records the target sends (the host passes each WM_COPYDATA on), owns the recorded actions, the
// window tree and the ID namer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "capture/mrActionFactory.h"
#include "idnamer/mrIDNamer.h"
#include "recorder/mrAction.h"
#include "support/platform.h"
#include "window/mrWindowInfo.h"

namespace vantrel {
class PathAnswers;
template <class NodeT>
class WindowTree;
}  // namespace vantrel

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
    std::unordered_map<std::string, mrWindowNode*> child_index;  // first child of each declaration
    std::string declaration;
    std::string variable_name;
    std::string identifier;
    uint8_t used;
    uint8_t declared;
  };

  using action_list = std::list<std::unique_ptr<mrAction>>;

  // Binds the factories of slots 1 to 17 to this recorder.
  mrRecorder();
  // Stops this recorder's recording if it is still active.
  ~mrRecorder();
  mrRecorder(const mrRecorder&) = delete;
  mrRecorder& operator=(const mrRecorder&) = delete;

  // Installs the hooks into `thread_id` with `recorder_window` receiving the records; false when
  // a recording is already active in any process (nothing is cleared then).
  bool start_recording(HWND recorder_window, uint32_t thread_id);
  // Removes the hooks of this recorder's recording; the actions stay. Harmless when nothing is
  // recording, and it leaves a recording that another recorder or process started alone. Records
  // lost since the last one that arrived are noted at the end of the actions (see below).
  void stop_recording();

  // How many records of this recorder's last recording the module dropped because the host did
  // not take them in time (it retrieved no messages for a second, or handled one record for five).
  // Asking also notes a loss not noted yet in the action list, at the end: the job then carries a
  // comment line where the actions were lost. A loss is noted as well when the next record arrives
  // (before its action) and when the recording stops, so a host that never asks still gets the
  // lines; a host that asks now and then (a timer) can tell its user while the recording runs.
  uint32_t get_lost_records();

  // Routes one record (WM_COPYDATA's dwData and lpData) to the factory of its kind. Once a
  // recording has been started, a record whose action window is not a live window of the recorded
  // thread is dropped (any local process can send to the recorder window). Prefer the
  // three-argument form: it also drops a record whose size (cbData) cannot be one of its kind, or
  // whose text fields or chain count do not fit it.
  void copy_data(uint64_t kind, const void* record);
  void copy_data(uint64_t kind, const void* record, uint64_t size);

  action_list& get_actions() { return m_actions; }
  const action_list& get_actions() const { return m_actions; }

  // The playback job of the actions recorded so far (the window tree grows as it is written).
  void get_script(std::string& out);
  // Places a path in the window tree and gives the start of its action line, "  <window>().".
  // The first form is the actions' own: an active dialog in the path loses its handle and text
  // there. The second leaves the caller's path as it is.
  void get_declaration(mrWindowPath& path, std::string& out);
  void get_declaration(const mrWindowPath& path, std::string& out);

  // Escapes a text for a JScript string literal.
  static std::string quote_string(const std::string& text);
  // The identifier form of a text: letters, digits and '_' kept, blanks made '_'.
  static std::string make_identifier(const std::string& text);

  void set_raw_mode(bool raw);
  bool get_raw_mode() const;
  // Diagnostic mode: instead of recording actions, the message logger reports every message of
  // one window of the target that the user picks (Ctrl with the mouse over it starts, Shift
  // stops; a window created meanwhile takes over). Set it before start_recording; raw mode wins.
  void set_diagnostic_mode(bool on);
  bool get_diagnostic_mode() const;
  void add_ignore_command(int command);
  void clear_ignore_commands();

  // Checkpoints. The user takes one with the checkpoint key in the target (Ctrl+Shift+F11 unless
  // set here: a virtual key and MOD_ALT, MOD_CONTROL, MOD_SHIFT; 0 restores the default; set it
  // before start_recording). request_checkpoint asks for one at the mouse pointer, as the key does
  // (for a host with a button of its own); false when this recorder is not recording. Either way
  // the control's recorder adds a "Verify(...)" action; a checkpoint that recorded nothing leaves
  // a note saying why instead, which take_checkpoint_notes hands out once, oldest first.
  void set_checkpoint_key(unsigned virtual_key, unsigned modifiers);
  bool request_checkpoint();
  std::vector<std::string> take_checkpoint_notes();

  mrIDNamer& get_namer() { return m_namer; }

  // The module's own: what the recorded application answered about its windows during this
  // recorder's running recording, or null when no recording of this recorder is running (the
  // window paths then ask every question).
  vantrel::PathAnswers* path_answers() noexcept;

 protected:
  void clear_actions();
  void clear_windows();

  // The window tree.
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration, std::string& variable_name);
  void add_window(mrWindowNode* parent, mrWindowNode* node);
  mrWindowNode* add_temp_node(std::vector<mrWindowNode*>& nodes, const mrWindowInfo* window,
                              const std::string& declaration, const std::string& variable_name);
  void create_declarations(mrWindowNode* node, std::string& out);
  void create_declaration_int(mrWindowNode* node, std::string& out);

 private:
  using Tree = vantrel::WindowTree<mrWindowNode>;

  void route(uint64_t kind, const void* record) noexcept;
  void route_checkpoint(const vantrel::mrCheckpointRec& record) noexcept;
  // True while the shared state is that of the recording this recorder started last (running or
  // ended, as long as no other recording has started since).
  bool shared_state_is_ours() const noexcept;
  // Appends a note of the records lost since the last look, if any; `record_in_hand` while a
  // record is being taken (it is the one the target flags as in flight).
  void note_lost_records(bool record_in_hand) noexcept;

  action_list m_actions;
  std::vector<std::unique_ptr<mrWindowNode>> m_window_nodes;
  mrWindowNode m_root;
  mrIDNamer m_namer;
  // The recording this recorder started last: records are taken only for windows of its thread.
  HWND m_recorder_window = nullptr;
  uint32_t m_thread_id = 0;
  std::vector<std::string> m_checkpoint_notes;
  // The hooks that recording installed: they tell it from any later recording.
  HHOOK m_get_message_hook = nullptr;
  HHOOK m_cbt_hook = nullptr;
  // Records that reached copy_data during that recording, and the loss noted so far.
  uint64_t m_records_taken = 0;
  uint32_t m_lost_records = 0;
  // The window tree over m_window_nodes and m_root, kept from one action's line to the next.
  std::unique_ptr<Tree> m_tree;
  std::unique_ptr<vantrel::PathAnswers> m_answers;
};
