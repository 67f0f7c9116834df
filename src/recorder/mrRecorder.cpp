#include "recorder/mrRecorder.h"

#include "capture/checkpoint.h"
#include "capture/factory_table.h"
#include "capture/registered_messages.h"
#include "capture/hooks.h"
#include "capture/protocol.h"
#include "capture/record_check.h"
#include "capture/shared_block.h"
#include "recorder/mrLostRecords.h"
#include "recorder/script_text.h"
#include "recorder/window_tree.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"
#include "window/mrWindowFactory.h"
#include "window/path_answers.h"

namespace {

// Every factory of slots 17 down to 1 may declare a window, raw mode or not.
int declare_by_factories(const mrWindowInfo* window, std::string& declaration,
                         std::string& recursive_declaration, std::string& variable_name) {
  return vantrel::declaration_walk(window, declaration, recursive_declaration, variable_name);
}

}  // namespace

mrRecorder::mrWindowNode::mrWindowNode()
    : window{}, parent(nullptr), used(0), declared(0) {}

mrRecorder::mrWindowNode::mrWindowNode(const mrWindowInfo& info,
                                       const std::string& declaration_text,
                                       const std::string& variable)
    : window(info),
      parent(nullptr),
      declaration(declaration_text),
      variable_name(variable),
      used(0),
      declared(0) {}

mrRecorder::mrRecorder()
    : m_tree(std::make_unique<Tree>(m_window_nodes, m_root, declare_by_factories)),
      m_answers(std::make_unique<vantrel::PathAnswers>()) {
  vantrel::bind_factories(this);
  // The stored ID map names the IDs of the job; without one, IDs are written as numbers.
  m_namer.load_def_map();
}

mrRecorder::~mrRecorder() {
  // A host that destroys its recorder mid-recording leaves no hooks running for nobody.
  stop_recording();
  // The diagnostic mode this recorder chose ends with it.
  mrActionFactory* logger = vantrel::get_factory(ftLOGGER, true);
  if (logger != nullptr && logger->get_recorder() == this) vantrel::shared_block().logger_mode = 0;
  // Factories still bound to this recorder would reach a dead object with the next record.
  vantrel::unbind_factories(this);
  clear_actions();
  clear_windows();
}

bool mrRecorder::start_recording(HWND recorder_window, uint32_t thread_id) {
  if (!vantrel::install_hooks(recorder_window, thread_id)) return false;
  const vantrel::SharedBlock& shared = vantrel::shared_block();
  m_recorder_window = recorder_window;
  m_thread_id = thread_id;
  m_get_message_hook = shared.get_message_hook;
  m_cbt_hook = shared.cbt_hook;
  // Nothing arrives before this thread retrieves messages again.
  m_records_taken = 0;
  m_lost_records = 0;
  m_answers->start(thread_id);
  clear_actions();
  clear_windows();
  m_namer.clear();
  return true;
}

void mrRecorder::stop_recording() {
  if (vantrel::recording_is_ours(m_recorder_window)) vantrel::remove_hooks();
  note_lost_records(false);
}

bool mrRecorder::shared_state_is_ours() const noexcept {
  const vantrel::SharedBlock& shared = vantrel::shared_block();
  return m_recorder_window != nullptr && shared.get_message_hook == m_get_message_hook &&
         shared.cbt_hook == m_cbt_hook;
}

vantrel::PathAnswers* mrRecorder::path_answers() noexcept {
  // While the hooks run, they report every window of the recorded thread that goes.
  return vantrel::recording_is_ours(m_recorder_window) && shared_state_is_ours() ? m_answers.get() : nullptr;
}

uint32_t mrRecorder::get_lost_records() {
  note_lost_records(false);
  return m_lost_records;
}

void mrRecorder::note_lost_records(bool record_in_hand) noexcept {
  if (!shared_state_is_ours()) return;
  const vantrel::SharedBlock& shared = vantrel::shared_block();
  // In this order: a record counted after the first read is not in `offered`; one counted before
  // it is either taken already or still flagged as in flight. The record in hand is the one in
  // flight, and already taken.
  const LONG offered = InterlockedCompareExchange(const_cast<volatile LONG*>(&shared.records_offered), 0, 0);
  MemoryBarrier();
  const uint64_t in_flight = !record_in_hand && shared.send_busy != 0 ? 1 : 0;
  const uint64_t accounted = m_records_taken + in_flight + m_lost_records;
  const uint64_t offered_count = static_cast<ULONG>(offered);
  if (offered_count <= accounted) return;
  const auto lost = static_cast<uint32_t>(offered_count - accounted);
  try {
    // Losses with no action between them are one note.
    auto* last = m_actions.empty() ? nullptr : dynamic_cast<mrLostRecords*>(m_actions.back().get());
    if (last != nullptr) {
      last->add(lost);
    } else {
      m_actions.push_back(std::make_unique<mrLostRecords>(lost));
    }
    m_lost_records += lost;
  } catch (...) {
    // Out of memory: the loss is noted at the next look.
  }
}

void mrRecorder::copy_data(uint64_t kind, const void* record) {
  // Hosts written to the two-argument form vouch for the size themselves.
  if (kind == vantrel::kCheckpointKind) {
    copy_data(kind, record, vantrel::kCheckpointRecSize);
    return;
  }
  // Counted before it is looked at: whatever it holds, the host took it.
  if (m_recorder_window != nullptr) ++m_records_taken;
  note_lost_records(true);
  if (vantrel::check_record_window(kind, record, m_thread_id) != vantrel::RecordVerdict::accepted) return;
  route(kind, record);
}

void mrRecorder::copy_data(uint64_t kind, const void* record, uint64_t size) {
  // Counted before it is looked at: whatever it holds, the host took it.
  if (m_recorder_window != nullptr) ++m_records_taken;
  note_lost_records(true);
  if (kind == vantrel::kCheckpointKind) {
    if (vantrel::check_checkpoint(record, size, m_thread_id) != vantrel::RecordVerdict::accepted) return;
    route_checkpoint(*static_cast<const vantrel::mrCheckpointRec*>(record));
    return;
  }
  if (vantrel::check_record(kind, record, size, m_thread_id) != vantrel::RecordVerdict::accepted) return;
  route(kind, record);
}

void mrRecorder::route(uint64_t kind, const void* record) noexcept {
  if (record == nullptr || kind < vantrel::kFirstSlot || kind > vantrel::kSlotCount) return;
  mrActionFactory* factory = vantrel::get_factory(static_cast<int>(kind), true);
  if (factory == nullptr) return;
  try {
    if (!mrWindowFactory::is_key_record(kind, record)) mrWindowFactory::drop_open_key(*this);
    factory->copy_data(record);
  } catch (...) {
    // A record the factory could not use is dropped; the host's window procedure must not see it.
  }
}

void mrRecorder::route_checkpoint(const vantrel::mrCheckpointRec& record) noexcept {
  try {
    if (record.slot == 0) {
      m_checkpoint_notes.push_back("checkpoint: nothing recorded: " + vantrel::checkpoint_refusal_text(record.refusal));
      return;
    }
    mrActionFactory* factory = vantrel::get_factory(static_cast<int>(record.slot), true);
    if (factory != nullptr) factory->checkpoint_data(record);
  } catch (...) {
    // As with any record: one the factory could not use is dropped.
  }
}

bool mrRecorder::request_checkpoint() {
  if (!vantrel::recording_is_ours(m_recorder_window) || m_thread_id == 0) return false;
  return PostThreadMessageA(m_thread_id, vantrel::registered_messages().take_checkpoint, 0, 0) != FALSE;
}

void mrRecorder::set_checkpoint_key(unsigned virtual_key, unsigned modifiers) {
  vantrel::shared_block().checkpoint_key =
      virtual_key == 0 ? 0 : ((virtual_key & 0xFFFFu) | ((modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT)) << 16));
}

std::vector<std::string> mrRecorder::take_checkpoint_notes() {
  std::vector<std::string> notes;
  notes.swap(m_checkpoint_notes);
  return notes;
}

// ---- Window tree and job -------------------------------------------------------------------------

std::string mrRecorder::quote_string(const std::string& text) { return vantrel::quote_string(text); }

std::string mrRecorder::make_identifier(const std::string& text) { return vantrel::make_identifier(text); }

void mrRecorder::get_script(std::string& out) {
  try {
    Tree& tree = *m_tree;
    std::string body;
    const mrWindowNode* focus = nullptr;
    for (const auto& action : m_actions) {
      const auto* window_action = dynamic_cast<const mrBaseWindow*>(action.get());
      // An action on a window without its text would be half a line ("Main_demo()."): none.
      if (window_action != nullptr && window_action->get_action_string().empty()) continue;
      std::string line;
      action->get_script(line);
      line += "\r\n";
      if (window_action != nullptr && !window_action->get_path().empty())
        body += tree.focus_line(&window_action->get_path().back(), focus);
      body += line;
    }
    const std::string declarations = tree.declarations();
    out = vantrel::format_job(mrIDNamer::get_const_file(), body, declarations);
  } catch (...) {
    // Out of memory: no half-written job.
    out.clear();
  }
}

void mrRecorder::get_declaration(mrWindowPath& path, std::string& out) { out = m_tree->prefix(path); }

void mrRecorder::get_declaration(const mrWindowPath& path, std::string& out) {
  mrWindowPath copy(path);
  get_declaration(copy, out);
}

mrDeclarationRes mrRecorder::get_declaration(const mrWindowInfo* window, std::string& declaration,
                                             std::string& recursive_declaration,
                                             std::string& variable_name) {
  return static_cast<mrDeclarationRes>(m_tree->declare(window, declaration, recursive_declaration, variable_name));
}

void mrRecorder::add_window(mrWindowNode* parent, mrWindowNode* node) { m_tree->add_window(parent, node); }

mrRecorder::mrWindowNode* mrRecorder::add_temp_node(std::vector<mrWindowNode*>& nodes,
                                                    const mrWindowInfo* window,
                                                    const std::string& declaration,
                                                    const std::string& variable_name) {
  return m_tree->add_temp_node(nodes, window, declaration, variable_name);
}

void mrRecorder::create_declarations(mrWindowNode* node, std::string& out) { m_tree->create_declarations(node, out); }

void mrRecorder::create_declaration_int(mrWindowNode* node, std::string& out) {
  m_tree->create_declaration_int(node, out);
}


void mrRecorder::set_raw_mode(bool raw) { vantrel::shared_block().raw_mode = raw ? 1 : 0; }

bool mrRecorder::get_raw_mode() const { return vantrel::shared_block().raw_mode != 0; }

void mrRecorder::set_diagnostic_mode(bool on) {
  vantrel::shared_block().logger_mode = on ? 1 : 0;
  if (mrActionFactory* logger = vantrel::get_factory(ftLOGGER, true)) {
    if (on) {
      logger->set_recorder(this);
    } else if (logger->get_recorder() == this) {
      logger->set_recorder(nullptr);
    }
  }
}

bool mrRecorder::get_diagnostic_mode() const { return vantrel::shared_block().logger_mode != 0; }

void mrRecorder::add_ignore_command(int command) { mrBaseWindowFactory::add_ignore_command(command); }

void mrRecorder::clear_ignore_commands() { mrBaseWindowFactory::clear_ignore_commands(); }

void mrRecorder::clear_actions() {
  while (!m_actions.empty()) m_actions.pop_back();
}

void mrRecorder::clear_windows() {
  m_window_nodes.clear();
  m_root.children.clear();
  m_root.child_index.clear();
  // The tree starts its index of the names given again when it finds the node array emptied.
}
