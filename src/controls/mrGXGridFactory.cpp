/*
 * Records edits of cells in grids that identify themselves by answer to a registered query. In the
 * target, a cell-changed notice naming such a grid makes the hook ask the grid for the cell's
 * text, convert it to UTF-8, remember that cell and send one record. In the recorder, each record
 * becomes SetText(first, second, "text"), and changes to the same cell that follow one another
 * collapse into one line. A checkpoint on a grid reads again the cell that was last changed in it.
 */
#include "controls/mrGXGridFactory.h"

#include <memory>
#include <stdexcept>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/registered_messages.h"
#include "controls/ident_cache.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

constexpr char kGridClass[] = "GXGridClass";

// Per window, whether it answered the grid query; an entry is dropped at WM_NCDESTROY so that a
// reused handle is asked again.
vantrel::IdentCache g_grids;
vantrel::mrGXGridCellRec g_record{};
// The cell last changed during the recording (a checkpoint on its grid checks it).
vantrel::mrGXGridCellRec g_last_cell{};

bool is_grid(HWND w) {
  return g_grids.answers(w, vantrel::registered_messages().request_grid_information,
                         vantrel::kControlIdentAnswer);
}

}  // namespace

mrGXGridFactory::mrGXGridFactory() : mrBaseWindowFactory("GXGrid", kGridClass) {}

mrFactoryType mrGXGridFactory::get_factory_type() { return ftGX_GRID; }

bool mrGXGridFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  if (m.message == WM_NCDESTROY) g_grids.forget(m.hwnd);
  // Every message to a grid or to one of its direct children is consumed, so clicks and typing
  // inside it leave no lines of their own.
  if (is_grid(m.hwnd)) return true;
  HWND parent = GetParent(m.hwnd);
  if (parent != nullptr && is_grid(parent)) return true;
  // The notice's lParam is read as a structure naming the grid and the cell; a zero lParam is
  // passed over.
  if (m.message != vantrel::kGridCellChanged || m.lParam == 0) return false;
  OutputDebugStringA("notify...\n");
  const auto& notice = *reinterpret_cast<const vantrel::mrGridCellNotice*>(m.lParam);
  HWND grid = reinterpret_cast<HWND>(notice.grid);
  // The notice may reach any window, so the grid it names is checked separately.
  if (!IsWindow(grid) || !is_grid(grid)) return false;
  OutputDebugStringA("Class checked...\n");

  g_record = {};
  g_record.grid = notice.grid;
  g_record.first = notice.first;
  g_record.second = notice.second;
  // The grid's protocol hands the text over in the application's code page.
  char cell[sizeof g_record.text] = {};
  vantrel::mrGridTextRequest request{notice.first, notice.second, cell, sizeof cell, 0};
  DWORD_PTR ignored = 0;
  // The reply is not checked: if the grid is hung or the 1000 ms run out, the zeroed buffer makes
  // the record's text empty.
  SendMessageTimeoutA(grid, vantrel::registered_messages().request_grid_information,
                      vantrel::kGridAskCellText, reinterpret_cast<LPARAM>(&request),
                      SMTO_ABORTIFHUNG, 1000, &ignored);
  // A grid that filled the whole buffer left no room for the end: the text is cut there.
  vantrel::copy_utf8_field(g_record.text, sizeof g_record.text, vantrel::ansi_field_to_utf8(cell, sizeof cell - 1));
  // Kept so that a later checkpoint on this grid knows which cell to read.
  g_last_cell = g_record;
  send_data(sizeof g_record, &g_record);
  return true;
}

void mrGXGridFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrGXGridCellRec*>(record);
  HWND grid = reinterpret_cast<HWND>(rec.grid);
  // The text field may be full with no terminator, so its length is bounded by the field size.
  const std::string text(rec.text, strnlen(rec.text, sizeof rec.text));
  const std::string line = vantrel::format("SetText(%d, %d, \"%s\");", static_cast<int>(rec.first),
                                           static_cast<int>(rec.second),
                                           mrRecorder::quote_string(text).c_str());
  auto& actions = recorder->get_actions();
  // Typing "a" then "ab" into cell (2, 3) leaves one line, SetText(2, 3, "ab");, while a change to
  // another cell or grid starts a new action.
  if (!actions.empty()) {
    auto* last = dynamic_cast<mrGXGrid*>(actions.back().get());
    if (last != nullptr && last->is(grid, rec.first, rec.second)) {
      last->set_action_string(line);
      return;
    }
  }
  auto action = std::make_unique<mrGXGrid>(grid, this, rec.first, rec.second);
  action->set_action_string(line);
  actions.push_back(std::move(action));
}

// Context menus on a grid are left to the other recorders.
mrContextMenuRes mrGXGridFactory::context_menu_invoke(HWND, const char*, const POINT&) {
  return cmNOT_MINE;
}

mrGXGrid::mrGXGrid(HWND grid, mrBaseWindowFactory* factory, uint32_t first, uint32_t second)
    : mrBaseWindow(grid, factory), m_first(first), m_second(second) {
  if (m_path.empty()) throw std::invalid_argument("grid without a window path");
  // The path's first entry is given the grid class name, truncated to fit and always terminated.
  lstrcpynA(m_path.front().class_name, kGridClass, sizeof m_path.front().class_name);
}

// A grid: the cell last changed in it during the recording, as it reads now. A grid whose cells
// were not changed is left to the window recorder: a grid does not tell which cell is where.
bool mrGXGridFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  // Only the grid holding the last changed cell is checked here; any other window falls to the
  // window recorder.
  if (!is_grid(window) || g_last_cell.grid != reinterpret_cast<uint64_t>(window)) return false;
  char text[vantrel::kCheckpointValueSize] = {};
  vantrel::mrGridTextRequest request{g_last_cell.first, g_last_cell.second, text, sizeof text, 0};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, vantrel::registered_messages().request_grid_information, vantrel::kGridAskCellText,
                      reinterpret_cast<LPARAM>(&request), SMTO_ABORTIFHUNG, 1000, &ignored);
  vantrel::set_checkpoint_text(record, vantrel::cpCELL, vantrel::ansi_field_to_utf8(text, sizeof text - 1));
  // The notice's first value is the row and its second the column.
  record.row = static_cast<int32_t>(g_last_cell.first);
  record.column = static_cast<int32_t>(g_last_cell.second);
  return true;
}

void mrGXGridFactory::checkpoint_data(const vantrel::mrCheckpointRec& record) { add_checkpoint(record, kGridClass); }
