// The CAD view. Target side: the nine mouse button messages to a window that says it is a CAD
// view go out as 32-byte records, and its key presses are taken without one (a window is asked
// only for those messages, so other traffic costs nothing, and its answer is remembered). Recorder side: a press becomes MouseDown;
// a release at the press's point turns it into a Click; a release elsewhere after a drag that
// left the camera where it was is a MouseUp, and a drag that moved the camera is dropped in favour
// of the camera position it left; a double click at a Click's point turns it into a DoubleClick.
// Whenever the camera differs from the position the job last set, a SetCameraPosition line goes
// before the mouse action (replacing a camera line just before it).
#include "controls/mrCADViewFactory.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include "capture/hooked_message.h"
#include "capture/protocol.h"
#include "capture/registered_messages.h"
#include "controls/ident_cache.h"
#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/window_text.h"
#include "window/mouse_actions.h"

namespace {

// The target process's record buffer.
vantrel::mrCADViewMouseRec g_record = {};

// Target side: the windows that said whether they are views (a view stays one for its lifetime).
vantrel::IdentCache g_views;

constexpr UINT kViewQueryTimeoutMs = 2000;

LRESULT ask_view(HWND view, WPARAM wParam) noexcept {
  const UINT message = vantrel::registered_messages().get_view_position;
  if (view == nullptr || message == 0) return 0;
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(view, message, wParam, 0, SMTO_NORMAL, kViewQueryTimeoutMs, &answer)) return 0;
  return static_cast<LRESULT>(answer);
}

bool is_mouse_button_message(UINT message) {
  return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
}

}  // namespace

mrCADView::mrCADView(HWND hwnd, mrBaseWindowFactory* factory) : mrBaseWindow(hwnd, factory) {
  if (m_path.empty()) throw std::invalid_argument("CAD view action without a window");
  std::strcpy(m_path.front().class_name, "CADViewClass");
}

mrCADView::~mrCADView() = default;

mrCADViewFactory::mrCADViewFactory() : mrBaseWindowFactory("CADView", "CADViewClass") {}

mrCADViewFactory::~mrCADViewFactory() = default;

mrFactoryType mrCADViewFactory::get_factory_type() { return ftCAD_VIEW; }

void mrCADViewFactory::on_start_record() {
  mrBaseWindowFactory::on_start_record();
  m_camera_keys.clear();
}

bool mrCADViewFactory::is_cad_view(HWND window) {
  return ask_view(window, vantrel::kViewIsView) == vantrel::kViewIsViewAnswer;
}

std::string mrCADViewFactory::position_text(HWND view) {
  const LRESULT answer = ask_view(view, vantrel::kViewPositionText);
  if (!vantrel::is_atom_answer(answer)) return std::string();
  const ATOM atom = static_cast<ATOM>(answer & 0xFFFF);
  const std::string text = vantrel::atom_text(atom);
  GlobalDeleteAtom(atom);
  return text;
}

SIZE mrCADViewFactory::view_size(HWND view) {
  RECT r = {};
  GetClientRect(view, &r);
  return SIZE{r.right - r.left + 1, r.bottom - r.top + 1};
}

bool mrCADViewFactory::handle_message(int kind, int, WPARAM, LPARAM lParam) {
  if (kind != vantrel::hkGET_MESSAGE && kind != vantrel::hkCALL_WINDOW) return false;
  const vantrel::HookedMessage m = vantrel::decode_hooked_message(kind, lParam);
  if (!m.valid || m.hwnd == nullptr) return false;
  if (m.message == WM_NCDESTROY) g_views.forget(m.hwnd);
  const bool key = kind == vantrel::hkGET_MESSAGE && (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN);
  if (!is_mouse_button_message(m.message) && !key) return false;
  if (!g_views.answers(m.hwnd, vantrel::registered_messages().get_view_position, vantrel::kViewIsViewAnswer,
                       vantrel::kViewIsView)) {
    return false;
  }
  // A key moves the camera, which the job sets before the next mouse action: the key is the view's.
  if (key) return true;
  g_record = {};
  g_record.hwnd = reinterpret_cast<uint64_t>(m.hwnd);
  g_record.message = m.message;
  g_record.wparam = m.wParam;
  g_record.lparam = m.lParam;
  send_data(sizeof g_record, &g_record);
  return true;
}

void mrCADViewFactory::copy_data(const void* record) {
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return;
  const auto& rec = *static_cast<const vantrel::mrCADViewMouseRec*>(record);
  if (!is_mouse_button_message(rec.message)) return;
  HWND view = reinterpret_cast<HWND>(rec.hwnd);

  const std::string position = position_text(view);
  const auto stored = m_camera_keys.find(view);
  const SIZE size = view_size(view);
  const int32_t width = size.cx;
  const int32_t height = size.cy;
  const std::string key = vantrel::format("%s_%d_%d", position.c_str(), width, height);
  const bool camera_unchanged = stored != m_camera_keys.end() && stored->second == key;

  auto& actions = recorder->get_actions();
  const auto last_on_view = [&]() -> mrBaseWindow* {
    if (actions.empty()) return nullptr;
    auto* last = dynamic_cast<mrBaseWindow*>(actions.back().get());
    return last != nullptr && last->is_path_window(view) ? last : nullptr;
  };

  vantrel::MouseLines lines;
  lines.make = [&] { return std::make_unique<mrCADView>(view, this); };
  lines.text = [&](const char* verb, const vantrel::MouseEvent& e) {
    return vantrel::format("%s(%d, %d, %d, %d, %d, %d);", verb, e.button, e.x, e.y, width, height, e.keys);
  };
  lines.ours = [](const mrBaseWindow& a) { return dynamic_cast<const mrCADView*>(&a) != nullptr; };
  // A drag that moved the camera is recorded as the camera position it left.
  lines.keep_release_elsewhere = camera_unchanged;
  std::unique_ptr<mrBaseWindow> pending = vantrel::record_mouse(
      actions, view,
      vantrel::mouse_event(rec.message, static_cast<WPARAM>(rec.wparam), static_cast<LPARAM>(rec.lparam)), lines);
  const bool camera_step = !camera_unchanged;

  if (camera_step) {
    mrBaseWindow* last = last_on_view();
    if (dynamic_cast<mrCADView*>(last) != nullptr && last->get_action_struct().action == maNONE) {
      actions.pop_back();  // an earlier camera position that no mouse action used
    }
    // The position is the application's text: quoted, so that it stays one string in the job.
    auto camera = std::make_unique<mrCADView>(view, this);
    camera->set_action_string(vantrel::format("SetCameraPosition(\"%s\", %d, %d);",
                                              mrRecorder::quote_string(position).c_str(), width,
                                              height));
    actions.push_back(std::move(camera));
    m_camera_keys[view] = key;
  }
  if (pending) actions.push_back(std::move(pending));
}

mrDeclarationRes mrCADViewFactory::get_declaration(const mrWindowInfo* window,
                                                   std::string& declaration,
                                                   std::string& recursive_declaration,
                                                   std::string& variable_name) {
  if (window == nullptr) return drNONE;
  char class_name[kWindowTextSize] = {};
  std::memcpy(class_name, window->class_name, kWindowTextSize - 1);
  if (!is_wrapped_type(class_name)) return drNONE;
  if (get_named_declaration(window, declaration, recursive_declaration, variable_name, m_name) ==
      drBY_NAME) {
    return drBY_NAME;
  }
  declaration = "CADView()";
  recursive_declaration = declaration;
  variable_name = "CADView";
  return drBY_NAME;
}

mrContextMenuRes mrCADViewFactory::context_menu_invoke(HWND window, const char*, const POINT& point) {
  if (!is_cad_view(window)) return cmNOT_MINE;
  mrRecorder* recorder = get_recorder();
  if (recorder == nullptr) return cmRECORDED;
  drop_opening_right_click(*recorder, window, point);
  auto& actions = recorder->get_actions();
  const SIZE size = view_size(window);
  auto made = std::make_unique<mrCADView>(window, this);
  made->set_action_string(vantrel::format("ContextMenu(%d, %d, %d, %d);", static_cast<int>(point.x),
                                          static_cast<int>(point.y), static_cast<int>(size.cx),
                                          static_cast<int>(size.cy)));
  actions.push_back(std::move(made));
  return cmRECORDED;
}
