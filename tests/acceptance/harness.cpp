/*
 * Drives another program as a user would and checks what the recorder makes of it. Queries go to
 * the program's windows with SendMessageTimeoutW and a 5 s limit. Common-control items whose
 * structures must live in the target process are read through a RemoteBuffer allocated there.
 * Registry values are saved and restored around a scenario. A recorded job is reduced to its
 * script lines with declared window functions inlined. run() first records a scenario's steps with
 * vantrel-record and compares the job's lines and the program's state. It then replays the job
 * with vantrel-play on a freshly started program and requires the same state.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "remote_buffer.h"
#include "run_captured.h"
#include "user_input.h"

namespace acceptance {

// ---- Texts ---------------------------------------------------------------------------------------

std::string utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The first call, with no buffer, returns the byte count needed and the second fills it. The
  // length is given explicitly, so no terminating zero is converted or counted. Empty input
  // returns early because a zero length makes the call fail.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring wide(const std::string& utf8_text) {
  if (utf8_text.empty()) return std::wstring();
  // The same two-call sizing as utf8, in the other direction.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), &out[0], n);
  return out;
}

std::string literal(const std::wstring& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const wchar_t ch : text) {
    const unsigned c = static_cast<unsigned>(ch);
    switch (c) {
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else if (c > 0x7E) {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// Shows a file's bytes as readable text. Printable ASCII is kept and everything else becomes \xHH,
// including the backslash itself (\x5C), so "\r\n" reads \x0D\x0A. A file that cannot be opened
// gives "(no file)".
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "(no file)";
  std::ostringstream s;
  s << in.rdbuf();
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : s.str()) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

// ---- Windows of another program ------------------------------------------------------------------

LRESULT ask(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  // A window that fails or does not answer within 5 s yields 0, which callers cannot tell from a
  // real answer of 0.
  if (!SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, 5000, &result)) return 0;
  return static_cast<LRESULT>(result);
}

std::string text_of(HWND w) {
  const LRESULT length = ask(w, WM_GETTEXTLENGTH);
  // One more character for the terminating zero that WM_GETTEXT writes.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = ask(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  // The answer is kept only when it fits, so a failed or overlong reply gives an empty text. For
  // example a length of 5 makes a 6-character buffer, and got = 5 keeps 5 characters.
  text.resize(static_cast<size_t>(got) < text.size() ? static_cast<size_t>(got) : 0);
  return utf8(text);
}

// The first visible top-level window of process `pid` with class `cls` and, when `title` is given,
// exactly that text. The callback returns FALSE to stop EnumWindows at the match.
HWND top_window(DWORD pid, const char* cls, const wchar_t* title) {
  struct Search {
    DWORD pid;
    const char* cls;
    const wchar_t* title;
    HWND found;
  } s{pid, cls, title, nullptr};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != s.pid || !IsWindowVisible(w) || testkit::class_of(w) != s.cls) return TRUE;
        if (s.title && wide(text_of(w)) != s.title) return TRUE;
        s.found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND wait_top_window(DWORD pid, const char* cls, const wchar_t* title, DWORD timeout_ms) {
  HWND found = nullptr;
  // Polls every 50 ms and returns null when the timeout passes without a match.
  testkit::wait_until([&] { return (found = top_window(pid, cls, title)) != nullptr; }, timeout_ms, 50);
  return found;
}

bool wait_gone(HWND w, DWORD timeout_ms) {
  // A window counts as gone once it is destroyed or merely hidden.
  return testkit::wait_until([&] { return !IsWindow(w) || !IsWindowVisible(w); }, timeout_ms, 50);
}

// ---- A program of the prefix ---------------------------------------------------------------------

bool Program::start(const std::string& command_line, const char* main_class, const std::string& folder) {
  char previous[MAX_PATH] = {};
  // The child inherits the current directory, so the process is started inside `folder`. The
  // previous directory is restored whether or not the start succeeded.
  GetCurrentDirectoryA(sizeof previous, previous);
  if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
  const bool started = process_.start(command_line);
  SetCurrentDirectoryA(previous);
  if (!started) return false;
  testkit::wait_until(
      [&] {
        main_ = top_window(pid(), main_class);
        // Only an unowned window counts as the main one, so an owned dialog of the same class that
        // appears first is not taken.
        return main_ != nullptr && GetWindow(main_, GW_OWNER) == nullptr;
      },
      kWait, 50);
  if (main_ == nullptr) return false;
  settle(*this);
  return true;
}

bool Program::close() {
  if (!running()) return true;
  // The program gets 15 s to exit after WM_CLOSE. Otherwise it is terminated and false reports
  // that it did not close by itself.
  PostMessageW(main_, WM_CLOSE, 0, 0);
  if (process_.wait(15000)) return true;
  process_.terminate();
  return false;
}

// ---- A user's input ------------------------------------------------------------------------------

void to_front(HWND w) {
  HWND top = GetAncestor(w, GA_ROOT);
  // GA_ROOT gives the top-level window, and it is only brought forward when it is not already in
  // front.
  if (GetForegroundWindow() == top) return;
  userinput::bring_to_front(top);
}

// Keys go where a user's keys go: to the window in the foreground (the program's, or its dialog).
void keys_to_the_foreground() {
  if (HWND front = GetForegroundWindow()) userinput::set_target(front);
}

// Uses integer halves, so {0, 0, 101, 51} gives (50, 25).
POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void click(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  click(w, centre(r));
}

void click(HWND w, POINT client) {
  to_front(w);
  userinput::click(w, client);
}

void double_click(HWND w, POINT client) {
  to_front(w);
  userinput::double_click(w, client);
}

void chord(std::initializer_list<WORD> keys) {
  keys_to_the_foreground();
  // In one batch: under Wine an event of the display's between the keys lets go of a modifier.
  const WORD* k = keys.begin();
  // Only chords of two or three keys exist, and any other count fails the test without stopping
  // it.
  if (keys.size() == 2) userinput::chord(k[0], k[1]);
  else if (keys.size() == 3) userinput::chord(k[0], k[1], k[2]);
  else ADD_FAILURE() << "a chord of " << keys.size() << " keys";
}

void type(const std::wstring& text) {
  keys_to_the_foreground();
  userinput::type_wide(text);
}

void press(WORD vk) {
  keys_to_the_foreground();
  userinput::press(vk);
}

void menu(std::initializer_list<WORD> mnemonics) {
  // Needs at least one mnemonic, which is dereferenced unchecked. The first is pressed with Alt
  // and the rest alone, so menu({'F', 'O'}) gives Alt+F then O.
  auto k = mnemonics.begin();
  chord({VK_MENU, *k});
  for (++k; k != mnemonics.end(); ++k) {
    press(*k);
  }
}

void settle(const Program& program) {
  WaitForInputIdle(program.handle(), 5000);
  // A sent WM_NULL returns only after the main thread has handled what was queued before it. The
  // sleep then gives the program time for any work those messages started.
  if (IsWindow(program.main())) ask(program.main(), WM_NULL);
  Sleep(200);
}

// ---- Items inside common controls ----------------------------------------------------------------

int list_view_item(const Program& p, HWND list, const std::wstring& text) {
  // LVFINDINFOW and its string must both be in the target process. The structure sits at offset 0
  // and the string at offset 512, and psz holds the string's remote address.
  testkit::RemoteBuffer buffer(p.handle(), 4096);
  const size_t text_at = 512;
  LVFINDINFOW find{};
  find.flags = LVFI_STRING;
  find.psz = reinterpret_cast<LPCWSTR>(buffer.lparam(text_at));
  if (!buffer.write(&find, sizeof find) || !buffer.write(text.c_str(), (text.size() + 1) * sizeof(wchar_t), text_at))
    return -1;
  DWORD_PTR r = static_cast<DWORD_PTR>(-1);
  // A wParam of -1 searches from the first item. A failure or a miss gives -1.
  if (!SendMessageTimeoutW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), buffer.lparam(), SMTO_NORMAL, 5000, &r))
    return -1;
  return static_cast<int>(static_cast<LRESULT>(r));
}

RECT list_view_item_rect(const Program& p, HWND list, int index) {
  testkit::RemoteBuffer buffer(p.handle(), sizeof(RECT));
  // On input, `left` carries LVIR_LABEL, so the rectangle is that of the item's label.
  RECT rect{LVIR_LABEL, 0, 0, 0};
  if (!buffer.write(&rect, sizeof rect) || !ask(list, LVM_GETITEMRECT, index, buffer.lparam()) || !buffer.read(rect))
    return RECT{};
  return rect;
}

int list_view_selected(HWND list) {
  // Starting at -1 finds the first selected item; the result is -1 when none is selected.
  return static_cast<int>(ask(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::string list_view_text(const Program& p, HWND list, int index) {
  testkit::RemoteBuffer buffer(p.handle(), 4096);
  const size_t text_at = 512;
  LVITEMW item{};
  item.iSubItem = 0;
  // The text is read back from offset 512. Its 1000 characters (2000 bytes) fit in the 3584 bytes
  // that remain of the buffer.
  item.pszText = reinterpret_cast<LPWSTR>(buffer.lparam(text_at));
  item.cchTextMax = 1000;
  if (!buffer.write(&item, sizeof item)) return std::string();
  const LRESULT n = ask(list, LVM_GETITEMTEXTW, index, buffer.lparam());
  std::wstring text(static_cast<size_t>(n), L'\0');
  // The message returns the characters copied without the terminator, so an answer of 0 gives an
  // empty text.
  if (n > 0 && !buffer.read(&text[0], text.size() * sizeof(wchar_t), text_at)) return std::string();
  return utf8(text);
}

HTREEITEM tree_child(const Program& p, HWND tree, HTREEITEM parent, const std::wstring& text) {
  testkit::RemoteBuffer buffer(p.handle(), 4096);
  const size_t text_at = 512;
  // Starts at the first root item, or at the first child of `parent`, and walks the siblings.
  HTREEITEM item = reinterpret_cast<HTREEITEM>(
      parent == TVI_ROOT ? ask(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)
                         : ask(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
  for (; item != nullptr; item = reinterpret_cast<HTREEITEM>(ask(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = reinterpret_cast<LPWSTR>(buffer.lparam(text_at));
    query.cchTextMax = 1000;
    wchar_t label[1000] = {};
    if (!buffer.write(&query, sizeof query) || !ask(tree, TVM_GETITEMW, 0, buffer.lparam()) ||
        !buffer.read(label, sizeof label - sizeof(wchar_t), text_at))
      continue;
    if (text == label) return item;
  }
  return nullptr;
}

// 1-based sibling positions joined by "|" from the root down. The third child of the second root
// item gives "2|3". Each position is found by counting the previous siblings at that level.
std::string tree_numeric_path(HWND tree, HTREEITEM item) {
  std::string path;
  for (; item != nullptr; item = reinterpret_cast<HTREEITEM>(ask(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)))) {
    int place = 1;
    for (HTREEITEM before = item;
         (before = reinterpret_cast<HTREEITEM>(ask(tree, TVM_GETNEXTITEM, TVGN_PREVIOUS, reinterpret_cast<LPARAM>(before))));)
      ++place;
    path = std::to_string(place) + (path.empty() ? "" : "|") + path;
  }
  return path;
}

RECT tree_item_rect(const Program& p, HWND tree, HTREEITEM item) {
  testkit::RemoteBuffer buffer(p.handle(), sizeof(RECT));
  // The message takes the item in the rectangle's place.
  RECT rect{};
  // wParam TRUE asks for the rectangle of the item's text only.
  if (!buffer.write(&item, sizeof item) || !ask(tree, TVM_GETITEMRECT, TRUE, buffer.lparam()) || !buffer.read(rect))
    return RECT{};
  return rect;
}

namespace {

// A rectangle the control writes for message `msg` (wParam `wp`).
RECT asked_rect(const Program& p, HWND w, UINT msg, WPARAM wp) {
  testkit::RemoteBuffer buffer(p.handle(), sizeof(RECT));
  RECT rect{};
  // A zero answer or a failed buffer transfer gives an empty rectangle.
  if (!buffer.write(&rect, sizeof rect) || ask(w, msg, wp, buffer.lparam()) == 0 || !buffer.read(rect)) return RECT{};
  return rect;
}

}  // namespace

RECT list_box_item_rect(HWND list, int index) {
  // The system copies this one between processes.
  RECT rect{};
  DWORD_PTR result = 0;
  // A timeout or LB_ERR gives an empty rectangle.
  if (!SendMessageTimeoutW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect), SMTO_NORMAL, 5000, &result) ||
      static_cast<LRESULT>(result) == LB_ERR)
    return RECT{};
  return rect;
}

void click_list_box_item(HWND list, int index, bool twice) {
  RECT client;
  GetClientRect(list, &client);
  const auto visible = [&] {
    const RECT item = list_box_item_rect(list, index);
    // The item is visible only when it lies wholly inside the client area.
    return item.bottom > item.top && item.top >= client.top && item.bottom <= client.bottom;
  };
  // A list that its owner has just filled may not take the scroll yet: asked again until it does.
  testkit::wait_until(
      [&] {
        if (visible()) return true;
        ask(list, LB_SETTOPINDEX, index);
        return false;
      },
      kWait, 100);
  // The rectangle is asked again after the scrolling, since scrolling moves it.
  const POINT at = centre(list_box_item_rect(list, index));
  if (twice)
    double_click(list, at);
  else
    click(list, at);
}

int combo_item(HWND combo, const std::wstring& text) {
  DWORD_PTR result = static_cast<DWORD_PTR>(CB_ERR);
  // The result starts as CB_ERR, so a timeout also reads as not found. A wParam of -1 searches the
  // whole list, and the string is passed from this process as for list boxes.
  SendMessageTimeoutW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()),
                      SMTO_NORMAL, 5000, &result);
  return static_cast<int>(static_cast<LRESULT>(result));
}

std::string combo_item_text(HWND combo, int index) {
  const LRESULT length = ask(combo, CB_GETLBTEXTLEN, index);
  // CB_ERR (negative) means no item at `index`.
  if (length < 0) return "(none)";
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL, 5000, &got);
  // A failed or overlong answer keeps no text.
  text.resize(static_cast<LRESULT>(got) >= 0 && got < text.size() ? static_cast<size_t>(got) : 0);
  return utf8(text);
}

std::string combo_text(HWND combo) {
  // CB_GETCURSEL gives -1 when nothing is chosen.
  const int index = static_cast<int>(ask(combo, CB_GETCURSEL));
  return index < 0 ? "(none)" : combo_item_text(combo, index);
}

RECT tab_rect(const Program& p, HWND tab, int index) { return asked_rect(p, tab, TCM_GETITEMRECT, index); }

RECT toolbar_button_rect(const Program& p, HWND toolbar, int command) {
  return asked_rect(p, toolbar, TB_GETRECT, command);
}

int toolbar_command(const Program& p, HWND toolbar, int index) {
  testkit::RemoteBuffer buffer(p.handle(), sizeof(TBBUTTON));
  TBBUTTON button{};
  // TB_GETBUTTON writes the TBBUTTON into the buffer in the target process. A failure gives -1.
  if (!ask(toolbar, TB_GETBUTTON, index, buffer.lparam()) || !buffer.read(button)) return -1;
  return button.idCommand;
}

// ---- The registry --------------------------------------------------------------------------------

namespace {

struct RawValue {
  bool exists = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// A missing key or value leaves `exists` false. The first query sizes the data and the second
// reads it, then the vector is cut to the size actually returned.
RawValue read_value(HKEY root, const std::wstring& key, const std::wstring& name) {
  RawValue v;
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  if (RegQueryValueExW(k, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.data.resize(size);
    v.exists = RegQueryValueExW(k, name.c_str(), nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
    v.data.resize(size);
  }
  RegCloseKey(k);
  return v;
}

std::wstring string_data(const std::vector<BYTE>& data) {
  // An odd trailing byte is dropped, and so are the trailing zeros of the stored string.
  std::wstring s(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  while (!s.empty() && s.back() == L'\0') s.pop_back();
  return s;
}

}  // namespace

// Gives "(absent)", "REG_SZ:text" for both string types, or "REG_DWORD:n" (0 when the data is not
// 4 bytes). Any other type gives its number and hex bytes, so REG_BINARY 01 FF gives "type
// 3:01FF".
std::string registry_value(HKEY root, const std::wstring& key, const std::wstring& name) {
  const RawValue v = read_value(root, key, name);
  if (!v.exists) return "(absent)";
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return "REG_SZ:" + utf8(string_data(v.data));
    case REG_DWORD: {
      DWORD n = 0;
      if (v.data.size() == sizeof n) memcpy(&n, v.data.data(), sizeof n);
      return "REG_DWORD:" + std::to_string(n);
    }
    default: {
      std::string out = "type " + std::to_string(v.type) + ":";
      static const char hex[] = "0123456789ABCDEF";
      for (const BYTE b : v.data) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
      }
      return out;
    }
  }
}

void delete_registry_key(HKEY root, const std::wstring& key) { RegDeleteTreeW(root, key.c_str()); }

void SavedValues::save(HKEY root, const std::wstring& key, const std::wstring& name) {
  const RawValue v = read_value(root, key, name);
  // Absence is saved too, so restore can delete a value the scenario created.
  saved_.push_back(Saved{root, key, name, v.exists, v.type, v.data});
}

// Values go back in the order saved. A value that existed is written back, creating its key if
// needed. One that did not exist is deleted when its key is there; a key created meanwhile stays.
void SavedValues::restore() const {
  for (const Saved& s : saved_) {
    HKEY k = nullptr;
    if (s.existed) {
      if (RegCreateKeyExW(s.root, s.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
        continue;
      RegSetValueExW(k, s.name.c_str(), 0, s.type, s.data.data(), static_cast<DWORD>(s.data.size()));
    } else {
      if (RegOpenKeyExW(s.root, s.key.c_str(), 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) continue;
      RegDeleteValueW(k, s.name.c_str());
    }
    RegCloseKey(k);
  }
}

// ---- Jobs ----------------------------------------------------------------------------------------

namespace {

std::string trimmed(const std::string& line) {
  // Only leading spaces are removed.
  const size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first);
}

// The leading "Name()" of `expression`, when it is a call of one of `declarations`; empty otherwise.
std::string leading_call(const std::string& expression, const std::map<std::string, std::string>& declarations) {
  // Matches "Name()." at the start. For example "Main().Click()" gives "Main" when Main is
  // declared.
  const size_t paren = expression.find("().");
  if (paren == std::string::npos) return std::string();
  const std::string name = expression.substr(0, paren);
  return declarations.count(name) ? name : std::string();
}

std::string resolved(const std::string& expression, const std::map<std::string, std::string>& declarations, int depth = 0) {
  static const std::string kPlayer = "macro_player.";
  // The player's own calls lose their "macro_player." prefix.
  if (expression.compare(0, kPlayer.size(), kPlayer) == 0) return expression.substr(kPlayer.size());
  const std::string name = leading_call(expression, declarations);
  // The depth cap ends the recursion for functions that call each other in a cycle.
  if (name.empty() || depth > 32) return expression;
  // The leading call is replaced by its resolved body, and the +2 skips "()". With Main declared
  // as macro_player.Window("x"), "Main().Click()" becomes Window("x").Click().
  return resolved(declarations.at(name), declarations, depth + 1) + expression.substr(name.size() + 2);
}

}  // namespace

std::vector<std::string> job_lines(const std::string& job) {
  std::vector<std::string> lines;
  {
    std::istringstream in(job);
    for (std::string line; std::getline(in, line);) {
      // Drops the CR of CRLF line ends.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  // function NAME()
  // {
  //   return PARENT().
  //     FINDER(...);
  // }
  std::map<std::string, std::string> declarations;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The name lies between "function " and "()", and a line shorter than 11 characters is never a
    // declaration.
    if (line.compare(0, 9, "function ") != 0 || line.size() < 11 || line.compare(line.size() - 2, 2, "()") != 0) continue;
    const std::string name = line.substr(9, line.size() - 11);
    std::string body;
    // The body starts two lines down, after "{", and runs to a line that is exactly "}", its lines
    // joined after trimming.
    for (size_t j = i + 2; j < lines.size() && lines[j] != "}"; ++j) body += trimmed(lines[j]);
    if (body.compare(0, 7, "return ") != 0 || body.empty() || body.back() != ';') continue;
    // Keeps the expression without "return " and the final ";".
    declarations[name] = body.substr(7, body.size() - 8);
  }
  std::vector<std::string> out;
  bool in_body = false;
  for (const std::string& line : lines) {
    // Only the lines strictly between the two markers count. The begin line is pushed before
    // `in_body` is set, and the end line stops the loop before it is pushed.
    if (line.find("// Script end") != std::string::npos) break;
    if (in_body) out.push_back(resolved(trimmed(line), declarations));
    if (line.find("// Script begin") != std::string::npos) in_body = true;
  }
  return out;
}

// ---- Scenarios -----------------------------------------------------------------------------------

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// vantrel-record recording a program into a job, its live view and errors in a log file.
class RecordTool {
 public:
  // An old job is deleted first. Success needs the log to show "recording thread" while the
  // recorder is still running, so a recorder that exited early is a failure.
  bool start(DWORD pid, const std::string& job) {
    log_path_ = job + ".log";
    DeleteFileA(job.c_str());
    const std::string command = "\"" + testkit::bin_dir() + "vantrel-record.exe\" --pid " + std::to_string(pid) +
                                " -o \"" + job + "\"";
    return process_.start(command, log_path_) &&
           testkit::wait_until(
               [&] { return log_text().find("recording thread") != std::string::npos || !process_.running(); }, kWait,
               50) &&
           process_.running();
  }
  // The exit code, or -1 when it did not end in time (it is then ended).
  int finish(DWORD timeout_ms) {
    if (!process_.wait(timeout_ms)) {
      process_.terminate();
      return -1;
    }
    return static_cast<int>(process_.exit_code());
  }
  std::string log_text() const { return testkit::read_shared(log_path_); }

 private:
  testkit::ChildProcess process_;
  std::string log_path_;
};

// The user's Ctrl+Break in the program, which ends the recording.
void ctrl_break(const Program& program) {
  HWND front = GetForegroundWindow();
  DWORD owner = 0;
  GetWindowThreadProcessId(front, &owner);
  // The main window is brought forward only when the foreground belongs to another process.
  if (owner != program.pid()) to_front(program.main());
  chord({VK_CONTROL, VK_CANCEL});
}

State read_state(const Scenario& s, Program& program) {
  // For such scenarios the state is only readable once the program has closed.
  if (s.state_after_close) program.close();
  return s.state(program);
}

}  // namespace

void run(const Scenario& s) {
  testkit::give_the_recorder_a_constants_script();
  const std::string job_path = testkit::bin_dir() + s.name + ".wsf";
  struct ResetAtEnd {
    const Scenario& s;
    // Resets the scenario on every return from run, including a failed ASSERT.
    ~ResetAtEnd() { s.reset(); }
  } reset_at_end{s};

  // 1. The user's steps, recorded.
  s.reset();
  State recorded;
  {
    Program program;
    ASSERT_TRUE(program.start(s.command_line, s.main_class, s.folder)) << s.command_line;
    RecordTool recorder;
    ASSERT_TRUE(recorder.start(program.pid(), job_path)) << recorder.log_text();
    // The program takes the hooks up with its next message.
    PostMessageW(program.main(), WM_NULL, 0, 0);
    settle(program);
    s.steps(program);
    // A fatal failure inside the steps kills the program and ends the recorder before failing with
    // the log recorded so far.
    if (::testing::Test::HasFatalFailure()) {
      program.kill();
      recorder.finish(kWait);
      FAIL() << "the steps stopped; recorded so far:\n" << recorder.log_text();
    }
    settle(program);
    // Ctrl+Break is only sent while the program still runs.
    if (program.running()) ctrl_break(program);
    ASSERT_EQ(0, recorder.finish(kWait)) << recorder.log_text();
    const std::string job = testkit::read_shared(job_path);
    // Comparing joined texts shows both whole listings on a mismatch.
    EXPECT_EQ(joined(s.lines()), joined(job_lines(job))) << "the job's lines (" << job_path << ")";
    recorded = read_state(s, program);
    program.kill();
  }
  for (const Value& v : s.after_recording()) {
    const Value* found = nullptr;
    // Values are matched by name, and the last of equal names wins.
    for (const Value& r : recorded)
      if (r.name == v.name) found = &r;
    ASSERT_NE(nullptr, found) << "the state has no value named " << v.name;
    EXPECT_EQ(v.value, found->value) << s.name << ": " << v.name << " after the recording";
  }

  // 2. The job replayed on the program started afresh.
  s.reset();
  Program program;
  ASSERT_TRUE(program.start(s.command_line, s.main_class, s.folder)) << s.command_line;
  const testkit::CapturedRun play =
      testkit::run_captured("\"" + testkit::bin_dir() + "vantrel-play.exe\" \"" + job_path + "\"", 180000);
  EXPECT_TRUE(play.finished) << "vantrel-play did not end within 180 s";
  EXPECT_EQ(0u, play.exit_code) << "vantrel-play:\n" << play.err << play.out;
  State replayed;
  if (s.state_after_close) {
    replayed = read_state(s, program);
  } else {
    // Compares values in order only; the names are checked below.
    const auto same = [&] {
      if (replayed.size() != recorded.size()) return false;
      for (size_t i = 0; i < recorded.size(); ++i)
        if (replayed[i].value != recorded[i].value) return false;
      return true;
    };
    // The program may still be working on the job's last step.
    testkit::wait_until(
        [&] {
          replayed = s.state(program);
          return same();
        },
        10000, 200);
  }
  ASSERT_EQ(recorded.size(), replayed.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(recorded[i].name, replayed[i].name);
    EXPECT_EQ(recorded[i].value, replayed[i].value)
        << s.name << ": " << recorded[i].name << " after the replay differs from after the recording";
  }
  program.kill();
}

}  // namespace acceptance
