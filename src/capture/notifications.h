// The common controls' notifications that come in an ANSI and a Unicode form, in one table. A
// control sends the form its parent asked for (WM_NOTIFYFORMAT), so a Unicode application's tree
// reports a selection as TVN_SELCHANGEDW, an ANSI one's as TVN_SELCHANGEDA; whose window is
// Unicode says nothing about which one arrives. Every recorder that listens to such a
// notification looks its code up here and takes both forms: the structures of the two forms have
// the same layout, only their text pointers differ (char* in the ANSI form, wchar_t* in the
// Unicode one), and `wide` says which to read.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace vantrel {

enum class Notification {
  none,
  // Tree views (and the application's CAD tree): the recorders take the selection and the end of
  // a label edit.
  tree_selection_changing,
  tree_selection_changed,
  tree_get_display_info,
  tree_set_display_info,
  tree_item_expanding,
  tree_item_expanded,
  tree_begin_drag,
  tree_begin_right_drag,
  tree_delete_item,
  tree_begin_label_edit,
  tree_end_label_edit,
  tree_get_info_tip,
  // List views.
  list_begin_label_edit,
  list_end_label_edit,
  list_get_display_info,
  list_set_display_info,
  list_find_item,
  list_get_info_tip,
  list_incremental_search,
  // Headers.
  header_item_changing,
  header_item_changed,
  header_item_click,
  header_item_double_click,
  header_divider_double_click,
  header_begin_track,
  header_end_track,
  header_track,
  header_get_display_info,
  // Extended combo boxes.
  combo_ex_end_edit,
  combo_ex_get_display_info,
  combo_ex_drag_begin,
  // Tool tips.
  tool_tip_get_display_info,
  // Date and time pickers.
  date_time_user_string,
  date_time_key_down,
  date_time_format,
  date_time_format_query,
  // Toolbars.
  toolbar_get_button_info,
  toolbar_get_info_tip,
  toolbar_get_display_info,
};

struct NotificationForms {
  Notification meaning;
  UINT ansi;
  UINT wide;
  const char* name;  // without the A or W
};

constexpr NotificationForms kNotificationForms[] = {
    {Notification::tree_selection_changing, TVN_SELCHANGINGA, TVN_SELCHANGINGW, "TVN_SELCHANGING"},
    {Notification::tree_selection_changed, TVN_SELCHANGEDA, TVN_SELCHANGEDW, "TVN_SELCHANGED"},
    {Notification::tree_get_display_info, TVN_GETDISPINFOA, TVN_GETDISPINFOW, "TVN_GETDISPINFO"},
    {Notification::tree_set_display_info, TVN_SETDISPINFOA, TVN_SETDISPINFOW, "TVN_SETDISPINFO"},
    {Notification::tree_item_expanding, TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDINGW, "TVN_ITEMEXPANDING"},
    {Notification::tree_item_expanded, TVN_ITEMEXPANDEDA, TVN_ITEMEXPANDEDW, "TVN_ITEMEXPANDED"},
    {Notification::tree_begin_drag, TVN_BEGINDRAGA, TVN_BEGINDRAGW, "TVN_BEGINDRAG"},
    {Notification::tree_begin_right_drag, TVN_BEGINRDRAGA, TVN_BEGINRDRAGW, "TVN_BEGINRDRAG"},
    {Notification::tree_delete_item, TVN_DELETEITEMA, TVN_DELETEITEMW, "TVN_DELETEITEM"},
    {Notification::tree_begin_label_edit, TVN_BEGINLABELEDITA, TVN_BEGINLABELEDITW, "TVN_BEGINLABELEDIT"},
    {Notification::tree_end_label_edit, TVN_ENDLABELEDITA, TVN_ENDLABELEDITW, "TVN_ENDLABELEDIT"},
    {Notification::tree_get_info_tip, TVN_GETINFOTIPA, TVN_GETINFOTIPW, "TVN_GETINFOTIP"},
    {Notification::list_begin_label_edit, LVN_BEGINLABELEDITA, LVN_BEGINLABELEDITW, "LVN_BEGINLABELEDIT"},
    {Notification::list_end_label_edit, LVN_ENDLABELEDITA, LVN_ENDLABELEDITW, "LVN_ENDLABELEDIT"},
    {Notification::list_get_display_info, LVN_GETDISPINFOA, LVN_GETDISPINFOW, "LVN_GETDISPINFO"},
    {Notification::list_set_display_info, LVN_SETDISPINFOA, LVN_SETDISPINFOW, "LVN_SETDISPINFO"},
    {Notification::list_find_item, LVN_ODFINDITEMA, LVN_ODFINDITEMW, "LVN_ODFINDITEM"},
    {Notification::list_get_info_tip, LVN_GETINFOTIPA, LVN_GETINFOTIPW, "LVN_GETINFOTIP"},
    {Notification::list_incremental_search, LVN_INCREMENTALSEARCHA, LVN_INCREMENTALSEARCHW, "LVN_INCREMENTALSEARCH"},
    {Notification::header_item_changing, HDN_ITEMCHANGINGA, HDN_ITEMCHANGINGW, "HDN_ITEMCHANGING"},
    {Notification::header_item_changed, HDN_ITEMCHANGEDA, HDN_ITEMCHANGEDW, "HDN_ITEMCHANGED"},
    {Notification::header_item_click, HDN_ITEMCLICKA, HDN_ITEMCLICKW, "HDN_ITEMCLICK"},
    {Notification::header_item_double_click, HDN_ITEMDBLCLICKA, HDN_ITEMDBLCLICKW, "HDN_ITEMDBLCLICK"},
    {Notification::header_divider_double_click, HDN_DIVIDERDBLCLICKA, HDN_DIVIDERDBLCLICKW, "HDN_DIVIDERDBLCLICK"},
    {Notification::header_begin_track, HDN_BEGINTRACKA, HDN_BEGINTRACKW, "HDN_BEGINTRACK"},
    {Notification::header_end_track, HDN_ENDTRACKA, HDN_ENDTRACKW, "HDN_ENDTRACK"},
    {Notification::header_track, HDN_TRACKA, HDN_TRACKW, "HDN_TRACK"},
    {Notification::header_get_display_info, HDN_GETDISPINFOA, HDN_GETDISPINFOW, "HDN_GETDISPINFO"},
    {Notification::combo_ex_end_edit, CBEN_ENDEDITA, CBEN_ENDEDITW, "CBEN_ENDEDIT"},
    {Notification::combo_ex_get_display_info, CBEN_GETDISPINFOA, CBEN_GETDISPINFOW, "CBEN_GETDISPINFO"},
    {Notification::combo_ex_drag_begin, CBEN_DRAGBEGINA, CBEN_DRAGBEGINW, "CBEN_DRAGBEGIN"},
    {Notification::tool_tip_get_display_info, TTN_GETDISPINFOA, TTN_GETDISPINFOW, "TTN_GETDISPINFO"},
    {Notification::date_time_user_string, DTN_USERSTRINGA, DTN_USERSTRINGW, "DTN_USERSTRING"},
    {Notification::date_time_key_down, DTN_WMKEYDOWNA, DTN_WMKEYDOWNW, "DTN_WMKEYDOWN"},
    {Notification::date_time_format, DTN_FORMATA, DTN_FORMATW, "DTN_FORMAT"},
    {Notification::date_time_format_query, DTN_FORMATQUERYA, DTN_FORMATQUERYW, "DTN_FORMATQUERY"},
    {Notification::toolbar_get_button_info, TBN_GETBUTTONINFOA, TBN_GETBUTTONINFOW, "TBN_GETBUTTONINFO"},
    {Notification::toolbar_get_info_tip, TBN_GETINFOTIPA, TBN_GETINFOTIPW, "TBN_GETINFOTIP"},
    {Notification::toolbar_get_display_info, TBN_GETDISPINFOA, TBN_GETDISPINFOW, "TBN_GETDISPINFO"},
};

// What a notification code means and in which form it came.
struct NotificationCode {
  Notification meaning = Notification::none;
  bool wide = false;  // the Unicode form: its texts are wchar_t*
};

// The meaning of `code`; Notification::none for a code of neither form in the table (a
// notification that has one form only, such as LVN_ITEMCHANGED, is read as it is).
constexpr NotificationCode notification_of(UINT code) {
  for (const NotificationForms& forms : kNotificationForms) {
    if (forms.ansi == code) return {forms.meaning, false};
    if (forms.wide == code) return {forms.meaning, true};
  }
  return {};
}

// The meaning of the WM_NOTIFY whose NMHDR `lParam` points to (none for a null pointer).
inline NotificationCode notification_of(const NMHDR* header) noexcept {
  return header != nullptr ? notification_of(header->code) : NotificationCode{};
}

}  // namespace vantrel
