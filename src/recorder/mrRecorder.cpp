#include "recorder/mrRecorder.h"

#include "capture/factory_table.h"
#include "capture/hooks.h"
#include "capture/protocol.h"
#include "capture/record_check.h"
#include "capture/shared_block.h"
#include "recorder/script_text.h"
#include "recorder/window_tree.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"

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

mrRecorder::mrRecorder() {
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
  m_recorder_window = recorder_window;
  m_thread_id = thread_id;
  clear_actions();
  clear_windows();
  m_namer.clear();
  return true;
}

void mrRecorder::stop_recording() {
  if (vantrel::recording_is_ours(m_recorder_window)) vantrel::remove_hooks();
}

void mrRecorder::copy_data(uint64_t kind, const void* record) {
  // Hosts written to the two-argument form vouch for the size themselves.
  if (vantrel::check_record_window(kind, record, m_thread_id) != vantrel::RecordVerdict::accepted) return;
  route(kind, record);
}

void mrRecorder::copy_data(uint64_t kind, const void* record, uint64_t size) {
  if (vantrel::check_record(kind, record, size, m_thread_id) != vantrel::RecordVerdict::accepted) return;
  route(kind, record);
}

void mrRecorder::route(uint64_t kind, const void* record) noexcept {
  if (record == nullptr || kind < vantrel::kFirstSlot || kind > vantrel::kSlotCount) return;
  mrActionFactory* factory = vantrel::get_factory(static_cast<int>(kind), true);
  if (factory == nullptr) return;
  try {
    factory->copy_data(record);
  } catch (...) {
    // A record the factory could not use is dropped; the host's window procedure must not see it.
  }
}

// ---- Window tree and job -------------------------------------------------------------------------

namespace {

using Tree = vantrel::WindowTree<mrRecorder::mrWindowNode>;

// Every factory of slots 17 down to 1 may declare a window, raw mode or not.
int declare_by_factories(const mrWindowInfo* window, std::string& declaration,
                         std::string& recursive_declaration, std::string& variable_name) {
  return vantrel::declaration_walk(window, declaration, recursive_declaration, variable_name);
}

}  // namespace

std::string mrRecorder::quote_string(const std::string& text) { return vantrel::quote_string(text); }

std::string mrRecorder::make_identifier(const std::string& text) { return vantrel::make_identifier(text); }

void mrRecorder::get_script(std::string& out) {
  try {
    Tree tree(m_window_nodes, m_root, declare_by_factories);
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

void mrRecorder::get_declaration(mrWindowPath& path, std::string& out) {
  Tree tree(m_window_nodes, m_root, declare_by_factories);
  out = tree.prefix(path);
}

void mrRecorder::get_declaration(const mrWindowPath& path, std::string& out) {
  mrWindowPath copy(path);
  get_declaration(copy, out);
}

mrDeclarationRes mrRecorder::get_declaration(const mrWindowInfo* window, std::string& declaration,
                                             std::string& recursive_declaration,
                                             std::string& variable_name) {
  Tree tree(m_window_nodes, m_root, declare_by_factories);
  return static_cast<mrDeclarationRes>(
      tree.declare(window, declaration, recursive_declaration, variable_name));
}

void mrRecorder::add_window(mrWindowNode* parent, mrWindowNode* node) {
  Tree tree(m_window_nodes, m_root, declare_by_factories);
  tree.add_window(parent, node);
}

mrRecorder::mrWindowNode* mrRecorder::add_temp_node(std::vector<mrWindowNode*>& nodes,
                                                    const mrWindowInfo* window,
                                                    const std::string& declaration,
                                                    const std::string& variable_name) {
  Tree tree(m_window_nodes, m_root, declare_by_factories);
  return tree.add_temp_node(nodes, window, declaration, variable_name);
}

void mrRecorder::create_declarations(mrWindowNode* node, std::string& out) {
  Tree tree(m_window_nodes, m_root, declare_by_factories);
  tree.create_declarations(node, out);
}

void mrRecorder::create_declaration_int(mrWindowNode* node, std::string& out) {
  Tree tree(m_window_nodes, m_root, declare_by_factories);
  tree.create_declaration_int(node, out);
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
}
