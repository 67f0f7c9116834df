// The Unicode window: a modal dialog made and run entirely through the Unicode functions
// (DialogBoxParamW, the W messages), whose texts mix scripts that no single code page holds. Its
// tree fills each branch only when the branch is first opened (as a registry editor does), so a
// replay must open the levels of an item path one by one. demo_protocol.h describes what it shows.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// The places of the tree: which of them have children, and which items show them.
bool has_children(size_t place) {
  return place + 1 < std::size(kUnicodePlaces) && kUnicodePlaces[place + 1].depth > kUnicodePlaces[place].depth;
}

HTREEITEM insert_place(HWND tree, HTREEITEM parent, size_t place) {
  TVINSERTSTRUCTW ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  ins.item.pszText = const_cast<wchar_t*>(kUnicodePlaces[place].label);
  ins.item.lParam = static_cast<LPARAM>(place);
  // A branch shows its button before it has any child: it gets them when it is first opened.
  ins.item.cChildren = has_children(place) ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Adds the direct children of `place` below `item` (the places one level deeper up to the next
// place of its own depth).
void fill_branch(HWND tree, HTREEITEM item, size_t place) {
  const int depth = kUnicodePlaces[place].depth;
  for (size_t i = place + 1; i < std::size(kUnicodePlaces) && kUnicodePlaces[i].depth > depth; ++i)
    if (kUnicodePlaces[i].depth == depth + 1) insert_place(tree, item, i);
}

bool branch_filled(HWND tree, HTREEITEM item) {
  return SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)) != 0;
}

void init_unicode(HWND dlg) {
  SetWindowTextW(dlg, kUnicodeTitle);
  SetDlgItemTextW(dlg, IDC_UNI_ADD, kUnicodeAddCaption);
  SetDlgItemTextW(dlg, IDC_UNI_EDIT, kUnicodeEditStart);
  HWND list = GetDlgItem(dlg, IDC_UNI_LIST);
  for (const wchar_t* word : kUnicodeWords) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
  HWND tab = GetDlgItem(dlg, IDC_UNI_TAB);
  int index = 0;
  for (const wchar_t* name : kUnicodeTabs) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(name);
    SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
  HWND tree = GetDlgItem(dlg, IDC_UNI_TREE);
  for (size_t place = 0; place < std::size(kUnicodePlaces); ++place)
    if (kUnicodePlaces[place].depth == 0) insert_place(tree, TVI_ROOT, place);
}

// The edit box's text added to the list box: what the user typed, kept as the list's last item.
void add_edit_text(HWND dlg) {
  HWND edit = GetDlgItem(dlg, IDC_UNI_EDIT);
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], length + 1)));
  SendDlgItemMessageW(dlg, IDC_UNI_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT on_notify(const NMHDR& hdr) {
  if (hdr.idFrom != IDC_UNI_TREE) return 0;
  switch (hdr.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& nm = reinterpret_cast<const NMTREEVIEWW&>(hdr);
      if ((nm.action & TVE_EXPAND) != 0 && !branch_filled(hdr.hwndFrom, nm.itemNew.hItem))
        fill_branch(hdr.hwndFrom, nm.itemNew.hItem, static_cast<size_t>(nm.itemNew.lParam));
      return FALSE;
    }
    case TVN_ENDLABELEDITW:
      // Every new label is taken; a cancelled edit (no text) keeps the old one.
      return reinterpret_cast<const NMTVDISPINFOW&>(hdr).item.pszText != nullptr;
    default:
      return 0;
  }
}

INT_PTR unicode_message(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  static const UINT template_id = RegisterWindowMessageA(kMsgGetDialogTemplateID);
  static const UINT res_library = RegisterWindowMessageA(kMsgGetDialogResLibrary);
  if (msg == template_id) return dialog_result(dlg, IDD_UNICODE);
  if (msg == res_library) return dialog_result(dlg, GlobalAddAtomA(kResLibrary));
  LRESULT answer = 0;
  if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
  switch (msg) {
    case WM_INITDIALOG:
      init_unicode(dlg);
      return TRUE;
    case WM_NOTIFY:
      return dialog_result(dlg, on_notify(*reinterpret_cast<const NMHDR*>(lp)));
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDC_UNI_ADD:
          if (HIWORD(wp) == BN_CLICKED) add_edit_text(dlg);
          return TRUE;
        case IDOK:
          note_closed_window("unicode", dlg);
          EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK unicode_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    return unicode_message(dlg, msg, wp, lp);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

void run_unicode_window(HWND frame) {
  DialogBoxParamW(app().instance, MAKEINTRESOURCEW(IDD_UNICODE), frame, unicode_proc, 0);
}

}  // namespace demo
