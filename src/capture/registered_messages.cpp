#include "capture/registered_messages.h"

#include "capture/protocol.h"
#include "capture/shared_block.h"

namespace vantrel {
namespace {

RegisteredMessages register_all() noexcept {
  RegisteredMessages m{};
  m.get_window_name = RegisterWindowMessageA(kMsgGetWindowName);
  m.get_dialog_template_id = RegisterWindowMessageA(kMsgGetDialogTemplateId);
  m.get_dialog_res_library = RegisterWindowMessageA(kMsgGetDialogResLibrary);
  m.get_window_idd = RegisterWindowMessageA(kMsgGetWindowIdd);
  m.get_view_position = RegisterWindowMessageA(kMsgGetViewPosition);
  m.request_grid_information = RegisterWindowMessageA(kMsgRequestGridInformation);
  m.option_tree_request_information = RegisterWindowMessageA(kMsgOptionTreeRequestInformation);
  m.rib_customisation_widget_data = RegisterWindowMessageA(kMsgRibCustomisationWidgetData);
  m.bcg_change_active_tab = RegisterWindowMessageA(kMsgBcgChangeActiveTab);
  // Registered here as well, and published at once: until the shared id is set, the call-window
  // hook would otherwise compare every message against 0 and take WM_NULL for a remote send.
  m.send_remotely = RegisterWindowMessageA(kMsgSendRemotely);
  m.bcg_grid_sel_changed = RegisterWindowMessageA(kMsgBcgGridSelChanged);
  m.take_checkpoint = RegisterWindowMessageA(kMsgTakeCheckpoint);
  if (m.send_remotely != 0) shared_block().remote_send_message = m.send_remotely;
  return m;
}

const RegisteredMessages g_messages = register_all();

}  // namespace

const RegisteredMessages& registered_messages() noexcept { return g_messages; }

}  // namespace vantrel
