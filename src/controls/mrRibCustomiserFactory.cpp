/*
 * Records the selected entry of the ribbon customisation widget. In the target, handle_message
 * recognises the widget by asking it through the registered data message, with answers cached per
 * window. It takes every message to the widget and to its direct children. Only the grid
 * selection-changed message builds a record, from the selected text the widget hands back.
 * copy_data writes a Selected line and overwrites the last action when that belongs to the same
 * widget. get_declaration and checkpoint serve the same widget class.
 */
#include "controls/mrRibCustomiserFactory.h"

#include <memory>
#include <stdexcept>

#include "capture/checkpoint.h"
#include "capture/hooked_message.h"
#include "capture/registered_messages.h"
#include "controls/ident_cache.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/strings.h"
#include "support/window_text.h"
#include "support/wtf8.h"

namespace {

constexpr char kWidgetClass[] = "RibCustomiserClass";

// Caches whether each window answered the identification query, so the widget is not asked again
// for every message.
vantrel::IdentCache g_widgets;
vantrel::mrRibCustomiserRec g_record{};

bool is_widget(HWND w) {
  return g_widgets.answers(w, vantrel::registered_messages().rib_customisation_widget_data,
                           vantrel::kControlIdentAnswer);
}

}  // namespace

mrRibCustomiserFactory::mrRibCustomiserFactory()
    : mrBaseWindowFactory("RibCustomisationWidget", kWidgetClass) {}

mrFactoryType mrRibCustomiserFactory::get_factory_type() { return ftRIB_CUSTOMISER; }

bool mrRibCustomiserFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  // Forgets a destroyed window before any check, so a later window reusing the handle is asked
  // afresh.
  if (m.message == WM_NCDESTROY) g_widgets.forget(m.hwnd);
  HWND parent = GetParent(m.hwnd);
  // Messages to direct children of the widget are taken without a record, so no other recorder
  // records clicks inside it.
  if (parent != nullptr && is_widget(parent)) return true;
  if (!is_widget(m.hwnd)) return false;
  // Any other message to the widget is taken but recorded only on a selection change.
  if (m.message != vantrel::registered_messages().bcg_grid_sel_changed) return true;

  g_record = {};
  g_record.widget = reinterpret_cast<uint64_t>(m.hwnd);
  // The widget's protocol hands the text over in the application's code page.
  char selected[sizeof g_record.text] = {};
  vantrel::mrRibTextRequest request{selected, sizeof selected, 0};
  // The result is not checked. If the widget does not answer within 1000 ms, the zeroed buffer
  // records an empty selection.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(m.hwnd, vantrel::registered_messages().rib_customisation_widget_data,
                      vantrel::kRibAskSelectedText, reinterpret_cast<LPARAM>(&request),
                      SMTO_ABORTIFHUNG, 1000, &ignored);
  vantrel::copy_utf8_field(g_record.text, sizeof g_record.text,
                           vantrel::ansi_field_to_utf8(selected, sizeof selected - 1));
  send_data(sizeof g_record, &g_record);
  return true;
}

void mrRibCustomiserFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrRibCustomiserRec*>(record);
  HWND widget = reinterpret_cast<HWND>(rec.widget);
  const std::string line =
      "Selected = \"" + mrRecorder::quote_string(std::string(rec.text, strnlen(rec.text, sizeof rec.text))) + "\";";
  auto& actions = recorder->get_actions();
  if (!actions.empty()) {
    auto* last = dynamic_cast<mrRibCustomiser*>(actions.back().get());
    // An action is merged only when its captured path is non-empty and its first window is this
    // widget. Then only the latest selection stays.
    if (last != nullptr && !last->get_path().empty() && last->get_path().front().hwnd == widget) {
      last->set_action_string(line);
      return;
    }
  }
  auto action = std::make_unique<mrRibCustomiser>(widget, this);
  action->set_action_string(line);
  actions.push_back(std::move(action));
}

mrDeclarationRes mrRibCustomiserFactory::get_declaration(const mrWindowInfo* window,
                                                         std::string& declaration,
                                                         std::string& recursive_declaration,
                                                         std::string& variable_name) {
  if (window == nullptr) return drNONE;
  const std::string class_name = vantrel::bounded_text(window->class_name, kWindowTextSize);
  if (!is_wrapped_type(class_name.c_str())) return drNONE;
  // A name-based declaration takes precedence. The text-and-ID form below is built only when none
  // is found.
  if (get_named_declaration(window, declaration, recursive_declaration, variable_name) == drBY_NAME)
    return drBY_NAME;
  const std::string id = get_id_name(*window, window->id, "IDC_", window->dialog_id,
                                     vantrel::bounded_text(window->res_library, kWindowTextSize).c_str());
  const std::string raw_text = vantrel::bounded_text(window->text, kWindowTextSize);
  const std::string text = mrRecorder::quote_string(raw_text);
  declaration = vantrel::format("%s(\"%s\", %s)", m_name, text.c_str(), id.c_str());
  recursive_declaration =
      vantrel::format("%s(\"%s\", %s, %s)", m_name, text.c_str(), id.c_str(), "mpRECURSIVE_SEARCH");
  // With no window text the variable becomes "<name>_<id>", for example the declaration name
  // joined to "IDC_..." by an underscore.
  variable_name = raw_text.empty() ? vantrel::format("%s_%s", m_name, id.c_str()) : raw_text;
  return drCHILD;
}

mrContextMenuRes mrRibCustomiserFactory::context_menu_invoke(HWND, const char*, const POINT&) {
  return cmNOT_MINE;
}

mrRibCustomiser::mrRibCustomiser(HWND widget, mrBaseWindowFactory* factory)
    : mrBaseWindow(widget, factory) {
  // The first path entry is written next, so an empty path cannot be used.
  if (m_path.empty()) throw std::invalid_argument("ribbon widget without a window path");
  // The first entry always carries the fixed widget class, whatever class name was captured for
  // the window.
  lstrcpynA(m_path.front().class_name, kWidgetClass, sizeof m_path.front().class_name);
}

// A ribbon customisation widget: its selected entry.
bool mrRibCustomiserFactory::checkpoint(HWND window, const POINT&, vantrel::mrCheckpointRec& record) {
  if (!is_widget(window)) return false;
  char text[vantrel::kCheckpointValueSize] = {};
  vantrel::mrRibTextRequest request{text, sizeof text, 0};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, vantrel::registered_messages().rib_customisation_widget_data,
                      vantrel::kRibAskSelectedText, reinterpret_cast<LPARAM>(&request), SMTO_ABORTIFHUNG, 1000, &ignored);
  vantrel::set_checkpoint_text(record, vantrel::cpSELECTED, vantrel::ansi_field_to_utf8(text, sizeof text - 1));
  return true;
}

void mrRibCustomiserFactory::checkpoint_data(const vantrel::mrCheckpointRec& record) {
  // Checkpoints are stored under the fixed widget class name.
  add_checkpoint(record, kWidgetClass);
}
