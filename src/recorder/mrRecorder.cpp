#include "recorder/mrRecorder.h"

#include "capture/factory_table.h"
#include "capture/hooks.h"
#include "capture/protocol.h"
#include "capture/shared_block.h"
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

mrRecorder::mrRecorder() { vantrel::bind_factories(this); }

mrRecorder::~mrRecorder() {
  // Factories still bound to this recorder would reach a dead object with the next record.
  vantrel::unbind_factories(this);
  clear_actions();
  clear_windows();
}

bool mrRecorder::start_recording(HWND recorder_window, uint32_t thread_id) {
  if (!vantrel::install_hooks(recorder_window, thread_id)) return false;
  clear_actions();
  clear_windows();
  m_namer.clear();
  return true;
}

void mrRecorder::stop_recording() { vantrel::remove_hooks(); }

void mrRecorder::copy_data(uint64_t kind, const void* record) {
  // Hosts written to the two-argument form vouch for the size themselves.
  route(kind, record);
}

void mrRecorder::copy_data(uint64_t kind, const void* record, uint64_t size) {
  if (!vantrel::record_size_fits(kind, size)) return;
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

void mrRecorder::get_script(std::string& out) { out.clear(); }

void mrRecorder::get_declaration(const mrWindowPath&, std::string& out) { out.clear(); }

void mrRecorder::set_raw_mode(bool raw) { vantrel::shared_block().raw_mode = raw ? 1 : 0; }

bool mrRecorder::get_raw_mode() const { return vantrel::shared_block().raw_mode != 0; }

void mrRecorder::add_ignore_command(int command) { mrBaseWindowFactory::add_ignore_command(command); }

void mrRecorder::clear_ignore_commands() { mrBaseWindowFactory::clear_ignore_commands(); }

void mrRecorder::clear_actions() {
  while (!m_actions.empty()) m_actions.pop_back();
}

void mrRecorder::clear_windows() {
  m_window_nodes.clear();
  m_root.children.clear();
}
