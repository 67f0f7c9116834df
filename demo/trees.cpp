// The demo's model window: a CAD tree whose parts a person checks, shows or hides, colours and
// stars with the mouse or the keyboard, and a CAD view that draws the visible parts and whose
// camera turns with a left-button drag and moves with keys. demo_protocol.h describes both; the
// messages they answer and send are in the module's protocol header, which both sides share.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../src/capture/protocol.h"
#include "app.h"
#include "demo_protocol.h"

namespace demo {
namespace {

// kPartCount counts the entries of kCadParts, so parts[i] always belongs to kCadParts[i]; part_of,
// fill_cad_tree, custom_draw and model_state all loop or bound-check against it.
constexpr int kPartCount = static_cast<int>(sizeof kCadParts / sizeof kCadParts[0]);
// next_color wraps its index with this count, so the colour after the last table entry is the
// first.
constexpr int kColorCount = static_cast<int>(sizeof kCadColors / sizeof kCadColors[0]);

// Click zones right of a part's label: the colour swatch, then the star.
constexpr int kSwatchLeft = 4;
// Offsets run from the right edge of the label's text rectangle, and the ranges are half-open.
// tree_click and custom_draw use the same constants, so the zone that takes a click is the one
// that is drawn: the swatch covers dx 4 to 13 and the star dx 18 to 29.
constexpr int kSwatchRight = 14;
constexpr int kStarLeft = 18;
constexpr int kStarRight = 30;

// One part's state. show_part mirrors it into the tree item: checked picks state image 2 or 1,
// visible picks icon 0 or 1, and starred sets bold text. color is a COLORREF for the label text,
// the swatch and the view's pen.
struct Part {
  HTREEITEM item = nullptr;
  bool checked = true;
  bool visible = true;
  bool starred = false;
  int color = 0;
};

// A default Camera is the start position, used by Home, Reset camera and WM_INITDIALOG. set_camera
// keeps yaw in 0..359, pitch in -89..89 and zoom (a percentage, 100 meaning scale 1) in 10..1000.
// pan is in pixels from the view's centre.
struct Camera {
  int yaw = kCadStartYaw;
  int pitch = kCadStartPitch;
  int pan_x = 0;
  int pan_y = 0;
  int zoom = kCadStartZoom;
};

// The single model, filled on WM_INITDIALOG and reset to defaults on WM_DESTROY; trees_command
// tests window for null to decide whether to create the dialog. tree_proc holds the tree's
// procedure from before subclassing. drag_start and drag_camera are snapshots taken at button
// down, so each mouse move is computed from the start of the drag rather than added up.
struct Model {
  HWND window = nullptr;
  HWND tree = nullptr;
  HWND view = nullptr;
  WNDPROC tree_proc = nullptr;
  HIMAGELIST icons = nullptr;
  Part parts[kPartCount];
  Camera camera;
  bool dragging = false;
  POINT drag_start = {};
  Camera drag_camera;
};

Model& model() {
  static Model m;
  return m;
}

// IDs of the registered messages this file answers or sends; cad_tree_information and
// cad_tree_changed come from the vantrel functions of those names rather than from a name string
// here.
struct Messages {
  UINT template_id;
  UINT res_library;
  UINT get_view_position;
  UINT set_view_position;
  UINT cad_tree_information;
  UINT cad_tree_changed;
  UINT cad_tree_apply;
};

// The messages are registered on the first call only, because the static is initialised once.
const Messages& messages() {
  static const Messages m{
      RegisterWindowMessageA(kMsgGetDialogTemplateID),
      RegisterWindowMessageA(kMsgGetDialogResLibrary),
      RegisterWindowMessageA(vantrel::kMsgGetViewPosition),
      RegisterWindowMessageA(vantrel::kMsgSetViewPosition),
      vantrel::vokWM_REQUEST_CAD_TREE_INFORMATION(),
      vantrel::vokWM_CAD_TREE_CHANGED(),
      RegisterWindowMessageA(vantrel::kMsgCadTreeApplyChange),
  };
  return m;
}

// ---- CAD tree ------------------------------------------------------------------------------------

int part_of(HTREEITEM item) {
  // This is a linear search. The null check keeps a null handle from matching a part whose item is
  // still null; -1 means the item is not a part.
  for (int i = 0; i < kPartCount; ++i)
    if (item != nullptr && model().parts[i].item == item) return i;
  return -1;
}

// A part is drawn when it and every part above it are shown.
bool drawn(int index) {
  // kCadParts is in tree order with depths, so walking back from index, the first earlier entry
  // with a smaller depth is the parent, then the grandparent, and so on. depth starts one above
  // the part's own depth so the part itself is checked too. Example with depths 0,1,1,2: drawn(3)
  // checks indices 3, 2 and 0 and skips index 1, which is at the same depth as 2.
  for (int i = index, depth = kCadParts[index].depth + 1; i >= 0; --i) {
    if (kCadParts[i].depth < depth) {
      if (!model().parts[i].visible) return false;
      depth = kCadParts[i].depth;
    }
  }
  return true;
}

void show_part(int index) {
  const Part& p = model().parts[index];
  TVITEMA item = {};
  item.mask = TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
  item.hItem = p.item;
  item.state = INDEXTOSTATEIMAGEMASK(p.checked ? 2 : 1) | (p.starred ? TVIS_BOLD : 0);
  // The mask limits the change to the check image and bold, so selection and expansion are kept.
  item.stateMask = TVIS_STATEIMAGEMASK | TVIS_BOLD;
  // Icon 0 is the filled dot and icon 1 the ring, in the order make_icons draws them.
  item.iImage = item.iSelectedImage = p.visible ? 0 : 1;
  SendMessageA(model().tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  RECT r;
  // The item's whole row is repainted because the swatch and star lie right of the text. The view
  // is checked for null because it is cleared when it is destroyed.
  if (TreeView_GetItemRect(model().tree, p.item, &r, FALSE)) InvalidateRect(model().tree, &r, TRUE);
  if (model().view) InvalidateRect(model().view, nullptr, TRUE);
}

// Tells the tree's parent what changed, as the application's CAD tree does.
void report(int index, uint32_t kind, int32_t value) {
  // The tree and item handles go out as 64-bit values together with the kind and value. The parent
  // is the model dialog, and SendMessageA delivers to it synchronously. apply calls this only when
  // a field actually changed.
  vantrel::mrCADTreeChange change{reinterpret_cast<uint64_t>(model().tree),
                                  reinterpret_cast<uint64_t>(model().parts[index].item), kind, value};
  SendMessageA(GetParent(model().tree), messages().cad_tree_changed, 0, reinterpret_cast<LPARAM>(&change));
}

// Example: with colours {A,B,C}, B gives C, C wraps to A, and a colour not in the table gives A.
int next_color(int color) {
  for (int i = 0; i < kColorCount; ++i)
    if (kCadColors[i] == color) return kCadColors[(i + 1) % kColorCount];
  return kCadColors[0];
}

// Makes one change on a part; reports it when something changed. False for an unknown kind.
bool apply(int index, uint32_t kind, int32_t value) {
  // Mouse clicks, part keys and the apply message from outside all reach the state through here.
  // set records whether the flag really moved, so ckSHOWN on a shown part returns true but neither
  // redraws nor reports. An unknown kind changes nothing and returns false.
  Part& p = model().parts[index];
  bool changed = false;
  const auto set = [&](bool& field, bool to) {
    changed = field != to;
    field = to;
  };
  switch (kind) {
    case vantrel::ckSHOWN: set(p.visible, true); break;
    case vantrel::ckHIDDEN: set(p.visible, false); break;
    case vantrel::ckCHECKED: set(p.checked, true); break;
    case vantrel::ckUNCHECKED: set(p.checked, false); break;
    case vantrel::ckSTARRED: set(p.starred, true); break;
    case vantrel::ckUNSTARRED: set(p.starred, false); break;
    case vantrel::ckCOLOR:
      changed = p.color != value;
      p.color = value;
      break;
    default: return false;
  }
  if (changed) {
    show_part(index);
    report(index, kind, value);
  }
  return true;
}

// Each toggle sends the kind for the state it leads to, so the report names the resulting state
// and not a toggle.
void toggle_check(int i) { apply(i, model().parts[i].checked ? vantrel::ckUNCHECKED : vantrel::ckCHECKED, 0); }
void toggle_visible(int i) { apply(i, model().parts[i].visible ? vantrel::ckHIDDEN : vantrel::ckSHOWN, 0); }
void toggle_star(int i) { apply(i, model().parts[i].starred ? vantrel::ckUNSTARRED : vantrel::ckSTARRED, 0); }
void cycle_color(int i) { apply(i, vantrel::ckCOLOR, next_color(model().parts[i].color)); }

// A press on a part's check box, icon, swatch or star; false when it hit none of them.
bool tree_click(HWND tree, LPARAM lp) {
  // lParam holds client coordinates as signed 16-bit values. The check box is tested first, then
  // the icon, then the two zones right of the label. False hands the press to the tree's own
  // procedure, which selects or expands the item.
  TVHITTESTINFO ht = {};
  ht.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  TreeView_HitTest(tree, &ht);
  const int i = part_of(ht.hItem);
  if (i < 0) return false;
  if (ht.flags & TVHT_ONITEMSTATEICON) {
    toggle_check(i);
    return true;
  }
  if (ht.flags & TVHT_ONITEMICON) {
    toggle_visible(i);
    return true;
  }
  RECT r;
  if (!TreeView_GetItemRect(tree, ht.hItem, &r, TRUE)) return false;
  // Example: a label ending at x=120 and a press at 126 gives dx 6, the swatch; a press at 140
  // gives dx 20, the star; a press at 135 gives dx 15, which hits neither.
  const int dx = ht.pt.x - r.right;
  if (dx >= kSwatchLeft && dx < kSwatchRight) {
    cycle_color(i);
    return true;
  }
  if (dx >= kStarLeft && dx < kStarRight) {
    toggle_star(i);
    return true;
  }
  return false;
}

// WM_KEYDOWN delivers virtual-key codes (VK_SPACE, 'V', 'C', 'S'), while WM_CHAR delivers the
// typed character, which may be ' ' or a lowercase letter; both forms are listed so one test
// serves both messages.
bool is_part_key(WPARAM key) {
  return key == VK_SPACE || key == 'V' || key == 'C' || key == 'S' || key == ' ' || key == 'v' ||
         key == 'c' || key == 's';
}

LRESULT CALLBACK cad_tree_proc(HWND tree, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    const Messages& m = messages();
    // The answer is the fixed constant from the shared protocol header.
    if (msg == m.cad_tree_information) return vantrel::kCadTreeAnswer;
    if (msg == m.cad_tree_apply) {
      const int i = part_of(reinterpret_cast<HTREEITEM>(wp));
      // wParam is the item handle. lParam carries the kind in its high 32 bits and the value in
      // its low 32 bits, so the answer is 1 only for a known part with a known kind.
      const auto kind = static_cast<uint32_t>(static_cast<uint64_t>(lp) >> 32);
      return i >= 0 && apply(i, kind, static_cast<int32_t>(lp & 0xFFFFFFFF)) ? 1 : 0;
    }
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // A press that hit a part's zone is not passed on, so the tree does not also flip its own
        // check box. Focus is set here because the default handling that would set it is skipped.
        if (tree_click(tree, lp)) {
          SetFocus(tree);
          return 0;
        }
        break;
      case WM_KEYDOWN:
        if (is_part_key(wp)) {
          // Part keys act on the selected item, and they are swallowed even when nothing or no
          // part is selected.
          const int i = part_of(TreeView_GetSelection(tree));
          if (i >= 0) {
            if (wp == VK_SPACE) toggle_check(i);
            if (wp == 'V') toggle_visible(i);
            if (wp == 'C') cycle_color(i);
            if (wp == 'S') toggle_star(i);
          }
          return 0;
        }
        break;
      case WM_CHAR:
        // Swallowing the characters stops the tree's incremental search from jumping to a label
        // starting with that letter.
        if (is_part_key(wp)) return 0;  // no incremental search on the part keys
        break;
      default:
        break;
    }
    // Everything else goes to the procedure saved in fill_cad_tree.
    return CallWindowProcA(model().tree_proc, tree, msg, wp, lp);
  } catch (...) {
    return 0;
  }
}

// Two 16x16 icons: a filled dot (shown) and a ring (hidden).
HIMAGELIST make_icons() {
  // Both icons are drawn side by side in one 32x16 bitmap. ImageList_AddMasked cuts it into two
  // 16-wide images and makes white transparent. The pen, brush and bitmap are deselected before
  // the pen and bitmap are deleted.
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 16);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  RECT all = {0, 0, 32, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(40, 40, 40));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
  Ellipse(dc, 3, 3, 13, 13);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 19, 3, 29, 13);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_bitmap);
  DeleteObject(pen);
  ImageList_AddMasked(list, bitmap, RGB(255, 255, 255));
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return list;
}

void fill_cad_tree(HWND tree) {
  Model& md = model();
  md.icons = make_icons();
  TreeView_SetImageList(tree, md.icons, TVSIL_NORMAL);
  // The style is only re-set when the tree has no check box images yet.
  if (!TreeView_GetImageList(tree, TVSIL_STATE)) {
    // Check boxes asked for in the template are made when the style is set after creation.
    const LONG_PTR style = GetWindowLongPtrA(tree, GWL_STYLE);
    // Clearing the style and then setting it again makes the tree build its check box state
    // images.
    SetWindowLongPtrA(tree, GWL_STYLE, style & ~TVS_CHECKBOXES);
    SetWindowLongPtrA(tree, GWL_STYLE, style | TVS_CHECKBOXES);
  }
  // parents[d] is the parent for the next part at depth d, and each inserted part becomes
  // parents[depth + 1]. With four slots, depths 0 to 2 are the most the table may use, and each
  // part must sit at most one level below the part before it.
  HTREEITEM parents[4] = {TVI_ROOT, nullptr, nullptr, nullptr};
  for (int i = 0; i < kPartCount; ++i) {
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parents[kCadParts[i].depth];
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(kCadParts[i].name);
    // The index stored as lParam comes back in custom_draw as lItemlParam.
    ins.item.lParam = i;
    md.parts[i] = Part{};
    md.parts[i].item = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    parents[kCadParts[i].depth + 1] = md.parts[i].item;
  }
  // The state images, icons and bold are applied only after every item exists.
  for (int i = 0; i < kPartCount; ++i) show_part(i);
  // Only top-level items are expanded; deeper levels stay as the tree creates them.
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item))
    TreeView_Expand(tree, item, TVE_EXPAND);
  // Subclassing comes last, so the fill messages above go straight to the tree's own procedure.
  md.tree_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cad_tree_proc)));
}

// Colours each part's label, and draws its swatch and star right of it.
LRESULT custom_draw(NMTVCUSTOMDRAW& cd) {
  // PREPAINT asks for per-item notifications. ITEMPREPAINT colours the text (selected items keep
  // the highlight colours) and asks for a post-paint call, where the swatch and star are drawn
  // over the finished row.
  switch (cd.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const int i = static_cast<int>(cd.nmcd.lItemlParam);
      if (i >= 0 && i < kPartCount && !(cd.nmcd.uItemState & CDIS_SELECTED))
        cd.clrText = static_cast<COLORREF>(model().parts[i].color);
      return CDRF_NOTIFYPOSTPAINT;
    }
    case CDDS_ITEMPOSTPAINT: {
      const int i = static_cast<int>(cd.nmcd.lItemlParam);
      RECT r;
      if (i < 0 || i >= kPartCount ||
          !TreeView_GetItemRect(model().tree, reinterpret_cast<HTREEITEM>(cd.nmcd.dwItemSpec), &r, TRUE))
        return CDRF_DODEFAULT;
      const Part& p = model().parts[i];
      HDC dc = cd.nmcd.hdc;
      HBRUSH swatch = CreateSolidBrush(static_cast<COLORREF>(p.color));
      // The swatch is inset 3 pixels from the top and bottom of the text rectangle.
      RECT s = {r.right + kSwatchLeft, r.top + 3, r.right + kSwatchRight, r.bottom - 3};
      FillRect(dc, &s, swatch);
      DeleteObject(swatch);
      // The star is centred midway between kStarLeft and kStarRight, 24 pixels right of the label.
      const int cx = r.right + (kStarLeft + kStarRight) / 2;
      const int cy = (r.top + r.bottom) / 2;
      POINT star[10];
      // The ten points alternate between an outer radius of 5.5 and an inner radius of 2.3, 36
      // degrees apart, starting at -90 degrees, which points up since screen y grows downward. The
      // star is filled black when starred and outlined only otherwise.
      for (int k = 0; k < 10; ++k) {
        const double a = -1.5707963 + k * 0.6283185;
        const double radius = (k % 2 == 0) ? 5.5 : 2.3;
        star[k] = {cx + static_cast<LONG>(std::lround(radius * std::cos(a))),
                   cy + static_cast<LONG>(std::lround(radius * std::sin(a)))};
      }
      HGDIOBJ old_brush = SelectObject(dc, p.starred ? GetStockObject(BLACK_BRUSH) : GetStockObject(NULL_BRUSH));
      Polygon(dc, star, 10);
      SelectObject(dc, old_brush);
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// ---- CAD view --------------------------------------------------------------------------------------

std::string position_text(const Camera& c) {
  char text[128];
  // The order yaw, pitch, pan_x, pan_y, zoom must match kCadPositionFormat, which parse_position
  // reads back.
  std::snprintf(text, sizeof text, kCadPositionFormat, c.yaw, c.pitch, c.pan_x, c.pan_y, c.zoom);
  return text;
}

bool parse_position(const char* text, Camera& out) {
  Camera c;
  char rest = 0;
  char format[160];
  // The appended " %c" makes sscanf return 6 when anything but whitespace follows the five
  // numbers, so trailing text is rejected; trailing whitespace alone still gives 5.
  std::snprintf(format, sizeof format, "%s %%c", kCadPositionFormat);
  if (std::sscanf(text, format, &c.yaw, &c.pitch, &c.pan_x, &c.pan_y, &c.zoom, &rest) != 5) return false;
  // Pitch and zoom out of range are rejected, not clamped, and out is left untouched; yaw may be
  // any value because set_camera wraps it.
  if (c.pitch < -89 || c.pitch > 89 || c.zoom < 10 || c.zoom > 1000) return false;
  out = c;
  return true;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void set_camera(const Camera& c) {
  Camera& cam = model().camera;
  cam = c;
  // The double modulo wraps negative values too: -30 gives (-30 + 360) % 360 = 330, and 725 gives
  // 5.
  cam.yaw = ((cam.yaw % 360) + 360) % 360;
  cam.pitch = clamp(cam.pitch, -89, 89);
  cam.zoom = clamp(cam.zoom, 10, 1000);
  if (model().view) InvalidateRect(model().view, nullptr, TRUE);
}

// An axis-aligned box in model units, drawn for the part at index part in kCadParts and parts.
struct Box {
  int part;
  double x0, y0, z0, x1, y1, z1;
};
constexpr Box kBoxes[] = {
    {1, -60, -40, 0, 60, 40, 10},   // base plate
    {2, -10, -10, 10, 10, 10, 90},  // column
    {3, -55, -8, 90, 55, 8, 102},   // beam
    {5, -80, -55, 0, 80, 55, 0},    // outline, flat on the ground
};

void draw_model(HDC dc, const RECT& client) {
  const Camera& c = model().camera;
  // Points are turned about the vertical z axis by yaw, then tilted by pitch about the screen's
  // horizontal axis. z is offset by 50 so the model's middle height lands on the view's centre,
  // and screen y is flipped because it grows downward.
  const double yaw = c.yaw * 3.14159265 / 180.0;
  const double pitch = c.pitch * 3.14159265 / 180.0;
  const double scale = c.zoom / 100.0;
  const double cx = (client.right - client.left) / 2.0 + c.pan_x;
  const double cy = (client.bottom - client.top) / 2.0 + c.pan_y;
  const auto project = [&](double x, double y, double z) {
    const double rx = x * std::cos(yaw) - y * std::sin(yaw);
    const double depth = x * std::sin(yaw) + y * std::cos(yaw);
    const double up = (z - 50) * std::cos(pitch) - depth * std::sin(pitch);
    return POINT{static_cast<LONG>(std::lround(cx + scale * rx)), static_cast<LONG>(std::lround(cy - scale * up))};
  };
  for (const Box& b : kBoxes) {
    if (!drawn(b.part)) continue;
    const Part& p = model().parts[b.part];
    // The box is drawn with the part's colour, three pixels wide when starred.
    HPEN pen = CreatePen(PS_SOLID, p.starred ? 3 : 1, static_cast<COLORREF>(p.color));
    HGDIOBJ old = SelectObject(dc, pen);
    const double xs[2] = {b.x0, b.x1}, ys[2] = {b.y0, b.y1}, zs[2] = {b.z0, b.z1};
    POINT corner[8];
    // Bits 0, 1 and 2 of a corner's index choose the x, y and z ends. Each edge joins two corners
    // differing in one bit and is drawn once, from the corner with that bit clear: 12 edges in
    // all.
    for (int k = 0; k < 8; ++k) corner[k] = project(xs[k & 1], ys[(k >> 1) & 1], zs[(k >> 2) & 1]);
    for (int k = 0; k < 8; ++k) {
      for (int bit : {1, 2, 4}) {
        if (k & bit) continue;
        MoveToEx(dc, corner[k].x, corner[k].y, nullptr);
        LineTo(dc, corner[k | bit].x, corner[k | bit].y);
      }
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  const std::string text = position_text(c);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 4, 2, text.c_str(), static_cast<int>(text.size()));
}

void show_view_menu(HWND view, LPARAM lp) {
  POINT at = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  // A context menu from the keyboard arrives as (-1,-1). Otherwise lParam is already in screen
  // coordinates, so ClientToScreen is needed only for the centre point.
  if (at.x == -1 && at.y == -1) {  // from the keyboard: the middle of the view
    RECT r;
    GetClientRect(view, &r);
    at = {r.right / 2, r.bottom / 2};
    ClientToScreen(view, &at);
  }
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuA(menu, MF_STRING, IDM_CAMERA_RESET, "&Reset camera");
  AppendMenuA(menu, MF_STRING, IDM_CAMERA_TOP, "&Top view");
  AppendMenuA(menu, MF_STRING, IDM_CAMERA_FRONT, "&Front view");
  // With the view as owner, the chosen command comes to view_message as WM_COMMAND. The menu is
  // destroyed once TrackPopupMenu returns.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, view, nullptr);
  DestroyMenu(menu);
}

LRESULT view_message(HWND view, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT answer = 0;
  // The view answers the demo's common queries first (names, state dump, input faults) like the
  // demo's other windows.
  if (answer_query(view, msg, wp, lp, answer)) return answer;
  const Messages& m = messages();
  if (msg == m.get_view_position) {
    // wParam selects the question. The position text is returned as a new global atom, one per
    // answer.
    if (wp == vantrel::kViewIsView) return vantrel::kViewIsViewAnswer;
    if (wp == vantrel::kViewPositionText) return GlobalAddAtomA(position_text(model().camera).c_str());
    return 0;
  }
  if (msg == m.set_view_position) {
    char text[260] = {};
    Camera c;
    // The low word of lParam is an atom whose name is position text. A missing atom or text that
    // does not parse answers 0 and leaves the camera as it was; the atom is not deleted here.
    if (!GlobalGetAtomNameA(static_cast<ATOM>(lp & 0xFFFF), text, sizeof text) || !parse_position(text, c)) return 0;
    set_camera(c);
    return 1;
  }
  Model& md = model();
  switch (msg) {
    case WM_GETDLGCODE:
      // Without this the dialog manager would use the arrow keys for moving focus, and they would
      // never reach the view.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second press of a double click can start a drag as well
      SetFocus(view);
      // Capture keeps mouse moves coming while the pointer is outside the view.
      SetCapture(view);
      md.dragging = true;
      md.drag_start = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      md.drag_camera = md.camera;
      return 0;
    case WM_MOUSEMOVE:
      if (md.dragging) {
        Camera c = md.drag_camera;
        // The camera turns half a degree per pixel moved since the press, with integer division.
        // Example: 10 pixels right and 6 up from the start give yaw +5 and pitch -3.
        c.yaw += (static_cast<short>(LOWORD(lp)) - md.drag_start.x) / 2;
        c.pitch += (static_cast<short>(HIWORD(lp)) - md.drag_start.y) / 2;
        set_camera(c);
      }
      return 0;
    case WM_LBUTTONUP:
    // Losing capture to another window also ends the drag. ReleaseCapture is called only while
    // this view still holds the capture.
    case WM_CAPTURECHANGED:
      if (md.dragging) {
        md.dragging = false;
        if (GetCapture() == view) ReleaseCapture();
      }
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(view);
      return 0;
    case WM_CONTEXTMENU:
      show_view_menu(view, lp);
      return 0;
    case WM_COMMAND: {
      Camera c;
      switch (LOWORD(wp)) {
        // Reset keeps the default Camera. Top and Front change only yaw and pitch from the
        // default, so pan and zoom return to their start values.
        case IDM_CAMERA_RESET: break;
        case IDM_CAMERA_TOP: c.yaw = 0; c.pitch = 89; break;
        case IDM_CAMERA_FRONT: c.yaw = 0; c.pitch = 0; break;
        default: return 0;
      }
      set_camera(c);
      return 0;
    }
    case WM_KEYDOWN: {
      Camera c = md.camera;
      switch (wp) {
        case VK_LEFT: c.pan_x -= kCadPanStep; break;
        case VK_RIGHT: c.pan_x += kCadPanStep; break;
        case VK_UP: c.pan_y -= kCadPanStep; break;
        case VK_DOWN: c.pan_y += kCadPanStep; break;
        case VK_PRIOR: c.zoom += kCadZoomStep; break;
        case VK_NEXT: c.zoom -= kCadZoomStep; break;
        case VK_HOME: c = Camera{}; break;
        // Keys not listed are answered 0 without DefWindowProcA.
        default: return 0;
      }
      set_camera(c);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Repainting draws the focus rectangle or removes it.
      InvalidateRect(view, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(view, &ps);
      RECT r;
      GetClientRect(view, &r);
      draw_model(dc, r);
      if (GetFocus() == view) DrawFocusRect(dc, &r);
      EndPaint(view, &ps);
      return 0;
    }
    case WM_DESTROY:
      // The view is cleared only if it is the model's own, because show_part and set_camera skip
      // invalidating when it is null.
      if (md.view == view) md.view = nullptr;
      return 0;
    default:
      return DefWindowProcA(view, msg, wp, lp);
  }
}

LRESULT CALLBACK view_proc(HWND view, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    return view_message(view, msg, wp, lp);
  } catch (...) {
    return DefWindowProcA(view, msg, wp, lp);
  }
}

// The model's state for the demo's state dump (on the CAD view's line): the camera, then each
// part with its check, visibility, colour and star.
std::string model_state(HWND) {
  // Registered as the describer of the view class; the window handle is not used, since the model
  // is a single instance.
  const Model& md = model();
  std::string parts;
  for (int i = 0; i < kPartCount; ++i) {
    const Part& p = md.parts[i];
    parts += std::string(parts.empty() ? "" : ",") + kCadParts[i].name + ":" + (p.checked ? "checked" : "unchecked") +
             (p.visible ? " shown" : " hidden") + " color=" + std::to_string(p.color) + (p.starred ? " starred" : "");
  }
  return "camera=\"" + position_text(md.camera) + "\" parts=[" + parts + "]";
}

bool register_view_class(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  // Returning early when the class already exists keeps the describer from being pushed again on
  // later calls.
  if (GetClassInfoExA(instance, kCadViewClass, &wc)) return true;
  register_state_describer(kCadViewClass, model_state);
  wc.cbSize = sizeof wc;
  // CS_DBLCLKS makes the view receive WM_LBUTTONDBLCLK, which view_message treats as a drag start.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = view_proc;
  wc.hInstance = instance;
  // The view shows a crosshair cursor.
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kCadViewClass;
  return RegisterClassExA(&wc) != 0;
}

// ---- Model window ----------------------------------------------------------------------------------

INT_PTR model_message(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  Model& md = model();
  switch (msg) {
    case WM_INITDIALOG: {
      // The handles are taken from the template, the camera is set back to its start, and the tree
      // is filled before the dialog first shows.
      md.window = dlg;
      md.tree = GetDlgItem(dlg, IDC_CAD_TREE);
      md.view = GetDlgItem(dlg, IDC_CAD_VIEW);
      md.camera = Camera{};
      fill_cad_tree(md.tree);
      // Over the lower part of the frame, reaching below it, so the frame's panes stay in sight.
      RECT owner, self, work;
      // The dialog's middle is placed on the frame's bottom edge, then pulled up to fit the work
      // area, but never above its top. Example: frame bottom 700 and height 400 give y 500; with
      // the work area's bottom at 800, 900 exceeds it, so y becomes 400.
      if (GetWindowRect(GetWindow(dlg, GW_OWNER), &owner) && GetWindowRect(dlg, &self) &&
          SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        const int height = self.bottom - self.top;
        int y = owner.bottom - height / 2;
        if (y + height > work.bottom) y = work.bottom - height;
        SetWindowPos(dlg, nullptr, owner.left + 60, y > work.top ? y : work.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      // The custom draw answer is returned through dialog_result because a dialog procedure's
      // return value is not the message result.
      if (hdr->hwndFrom == md.tree && hdr->code == NM_CUSTOMDRAW)
        return dialog_result(dlg, custom_draw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lp)));
      return FALSE;
    }
    case WM_CLOSE:
      // The window is modeless, so it is destroyed rather than ended with EndDialog.
      DestroyWindow(dlg);
      return TRUE;
    case WM_DESTROY:
      if (md.window == dlg) {
        if (md.icons) ImageList_Destroy(md.icons);
        // Resetting the whole model clears window, so the next IDM_VIEW_MODEL creates a new
        // dialog. The image list from make_icons is freed first.
        md = Model{};
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK model_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    // The model window answers its own template and library; the frame answers the rest.
    const Messages& m = messages();
    // template_id_of in the protocol code knows only four templates and would answer 0 for
    // IDD_MODEL, so these two queries are answered before answer_query.
    if (msg == m.template_id) return dialog_result(dlg, IDD_MODEL);
    // Each answer is a new atom reference.
    if (msg == m.res_library) return dialog_result(dlg, GlobalAddAtomA(kResLibrary));
    LRESULT answer = 0;
    if (answer_query(dlg, msg, wp, lp, answer)) return dialog_result(dlg, answer);
    return model_message(dlg, msg, wp, lp);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

// Only IDM_VIEW_MODEL is handled, and it returns true even when the class cannot be registered.
// WM_INITDIALOG sets md.window during CreateDialogParamA, so the second test sees the new dialog;
// if creation failed, it stays null and nothing is shown.
bool trees_command(HWND frame, int id) {
  if (id != IDM_VIEW_MODEL) return false;
  Model& md = model();
  if (md.window == nullptr) {
    if (!register_view_class(app().instance)) return true;
    CreateDialogParamA(app().instance, MAKEINTRESOURCEA(IDD_MODEL), frame, model_proc, 0);
  }
  if (md.window != nullptr) {
    ShowWindow(md.window, SW_SHOW);
    SetForegroundWindow(md.window);
    set_status("Model window");
  }
  return true;
}

// name_of in the protocol code asks here first; 0 for any other window lets it search its table,
// and each match returns a new atom.
LRESULT trees_window_name(HWND w) {
  return w != nullptr && w == model().window ? GlobalAddAtomA(kModelWindowName) : 0;
}

}  // namespace demo
