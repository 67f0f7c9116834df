#include "window/mrBaseWindowFactory.h"

#include <cstring>
#include <memory>

#include "capture/checkpoint.h"
#include "capture/shared_block.h"
#include "capture/transport.h"
#include "recorder/mrRecorder.h"
#include "window/mrBaseWindow.h"

namespace {
mrBaseWindowFactory::tick_source g_tick_source = &GetTickCount;
DWORD now() { return g_tick_source(); }
}  // namespace

std::vector<mrBaseWindowFactory::mrCommandRec> mrBaseWindowFactory::mr_commands_stack;

mrBaseWindowFactory::mrBaseWindowFactory()
    : m_name(nullptr), m_wrapped_type(nullptr), m_timer_start(0), m_timeout(0) {}

mrBaseWindowFactory::mrBaseWindowFactory(const char* name, const char* wrapped_type)
    : m_name(name),
      m_wrapped_type(wrapped_type != nullptr && wrapped_type[0] != '\0' ? wrapped_type : name),
      m_timer_start(0),
      m_timeout(0) {}

mrBaseWindowFactory::~mrBaseWindowFactory() = default;

void mrBaseWindowFactory::on_start_record() { mr_commands_stack.clear(); }

void mrBaseWindowFactory::add_ignore_command(int command) {
  vantrel::SharedBlock& shared = vantrel::shared_block();
  const int count = shared.ignore_count;
  if (count < 0 || count >= vantrel::kMaxIgnoredCommands) return;
  shared.ignore_list[count] = command;
  // The hooks read the count without a lock: publish it only after the entry is stored.
  MemoryBarrier();
  shared.ignore_count = count + 1;
}

void mrBaseWindowFactory::clear_ignore_commands() { vantrel::shared_block().ignore_count = 0; }

bool mrBaseWindowFactory::is_ignore(int command) {
  const vantrel::SharedBlock& shared = vantrel::shared_block();
  int count = shared.ignore_count;
  if (count > vantrel::kMaxIgnoredCommands) count = vantrel::kMaxIgnoredCommands;
  for (int i = 0; i < count; ++i) {
    if (shared.ignore_list[i] == command) return true;
  }
  return false;
}

void mrBaseWindowFactory::add_run_command(HWND hwnd, int command) {
  mr_commands_stack.push_back({hwnd, command});
}

mrBaseWindowFactory::tick_source mrBaseWindowFactory::set_tick_source(tick_source source) {
  tick_source previous = g_tick_source;
  g_tick_source = source != nullptr ? source : &GetTickCount;
  return previous;
}

void mrBaseWindowFactory::set_timer() { m_timer_start = now(); }
void mrBaseWindowFactory::stop_timer() { m_timer_start = 0; }
bool mrBaseWindowFactory::is_timer_set() const { return m_timer_start != 0; }
void mrBaseWindowFactory::set_timeout(uint32_t milliseconds) { m_timeout = milliseconds; }

bool mrBaseWindowFactory::is_timeout() const {
  if (!is_timer_set()) return false;
  const uint32_t elapsed = static_cast<uint32_t>(now()) - m_timer_start;  // modulo 2^32
  return elapsed > m_timeout;
}

bool mrBaseWindowFactory::is_wrapped_type(const char* class_name) const {
  if (m_wrapped_type == nullptr || class_name == nullptr) return false;
  return std::strncmp(class_name, m_wrapped_type, std::strlen(m_wrapped_type)) == 0;
}

std::string mrBaseWindowFactory::filter_class_name(const char* class_name) {
  std::string name = class_name != nullptr ? class_name : "";
  const size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(colon);
  if (!name.empty() && (name.back() == 'd' || name.back() == 'D')) name.pop_back();
  if (name == "#32770") return name;
  while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
  return name;
}

void mrBaseWindowFactory::send_data(uint64_t size, const void* record) {
  vantrel::send_record(get_factory_type(), record, size);
}

void mrBaseWindowFactory::drop_opening_right_click(mrRecorder& recorder, HWND window, const POINT& point) {
  auto& actions = recorder.get_actions();
  if (actions.empty()) return;
  auto* last = dynamic_cast<mrBaseWindow*>(actions.back().get());
  if (last == nullptr || !last->is_path_window(window)) return;
  const mrBaseWindowActionStruct& s = last->get_action_struct();
  if (s.action >= maMOUSE_DOWN && s.action <= maCLICK && s.button == 2 && s.x == point.x && s.y == point.y)
    actions.pop_back();
}

void mrBaseWindowFactory::checkpoint_data(const vantrel::mrCheckpointRec& record) { add_checkpoint(record, nullptr); }

void mrBaseWindowFactory::add_checkpoint(const vantrel::mrCheckpointRec& record, const char* path_class) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const std::string line = vantrel::checkpoint_line(record);
  if (line.empty()) return;
  const bool checks_text = record.property == vantrel::cpTEXT && record.item_kind == vantrel::ciNONE;
  auto action = std::make_unique<mrCheckpoint>(reinterpret_cast<HWND>(record.hwnd), this, path_class, checks_text);
  action->set_action_string(line);
  recorder->get_actions().push_back(std::move(action));
}
