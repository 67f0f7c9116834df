// The ids of the registered window messages, registered by every process that loads the module
// while it is being loaded. They are the same in every process of a desktop, but each process
// keeps its own copy.
#pragma once

#include <windows.h>

#include "support/platform.h"

namespace vantrel {

struct RegisteredMessages {
  UINT get_window_name;
  UINT get_dialog_template_id;
  UINT get_dialog_res_library;
  UINT get_window_idd;
  UINT get_view_position;
  UINT request_grid_information;
  UINT option_tree_request_information;
  UINT rib_customisation_widget_data;
  UINT bcg_change_active_tab;
  UINT send_remotely;
  UINT bcg_grid_sel_changed;
  UINT take_checkpoint;
};

VANTREL_API const RegisteredMessages& registered_messages() noexcept;

}  // namespace vantrel
