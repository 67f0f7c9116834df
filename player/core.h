// The playback object's model: a job's finder chain is a list of nodes, one per call
// (MainWindow(...), .Edit(...), .GetItem(3), ...). A finder only adds a node; nothing is looked for
// until an action or an assignment runs on the chain, and then the whole chain is found, once per
// step, waiting up to the find timeout; a level an earlier step found is taken again while its
// window lives and still matches (finders.h). So a window function of a job may be called before
// its window exists, and every step acts on the window as it is now.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace player {

// An error the job receives: the message is the JScript Error's message.
struct PlayerError {
  std::string message;
};
[[noreturn]] void fail(const std::string& message);

// A window a finder level found, kept for the steps after it while the window lives.
struct FoundWindow {
  HWND window = nullptr;
  HWND parent = nullptr;  // what the level above found then
};

// Settings shared by every object made from one playback object.
struct Settings {
  DWORD find_timeout_ms = 5000;  // how long a finder chain is looked for (FindTimeout)
  // What each finder level found, by the chain down to it as the job wrote it (finders.h).
  std::map<std::string, FoundWindow> found;
};

// Which class test a control finder applies (see finders.h for each rule).
enum class ControlKind {
  Any, Button, CheckBox, Edit, ComboBox, GroupCombo, ListBox, ListView, TabCtrl, TrackBar,
  TreeCtrl, CADTree, OptionTree, GXGrid, CADView, RibCustomiser, Toolbar
};

// What one window finder looks for below its parent window.
struct WindowQuery {
  enum Type {
    Main,                    // MainWindow(module, text, class)
    ByName,                  // WindowByID(name), EditByID(name), ...
    ActiveDialog,            // ActiveDialog()
    ActiveDocument,          // ActiveDocument()
    Child,                   // ChildWindow(text, class[, id[, flags]])
    Dialog,                  // ChildDialog(text[, id[, flags]])
    DialogByControl,         // ChildDialogByControl(text[, id])
    DialogByVisibleControl,  // ChildDialogByVisibleControl(text[, id])
    Control,                 // Button(text, id[, flags]), Edit(id[, flags]), CADView(), ...
    OpenSave,                // OpenSaveDialog()
  };
  Type type = Child;
  ControlKind control = ControlKind::Any;
  std::string module, text, class_name, name;
  long long id = 0;
  bool recursive = false;
};

enum class NodeKind {
  Root,         // the playback object itself
  Window,       // a window finder
  MainMenu,     // MainMenu(): the menu bar of the window above
  ContextMenu,  // CurrentContextMenu(): the pop-up menu open now
  Item,         // GetItem(n), GetItemByID(text, id): a menu item or toolbar button
  Expand,       // Expand(): the pop-up the item above opens
  TreeItem,     // ItemByNumPath("1|3|2")
  OptionItem,   // GetItemByPath("label|label")
};

struct Node {
  std::shared_ptr<Settings> settings;
  std::shared_ptr<const Node> parent;
  NodeKind kind = NodeKind::Root;
  std::string call;  // this level as the job wrote it: Edit(1022)
  WindowQuery query;               // Window
  long long position = -1;         // Item by position (GetItem)
  std::string item_text;           // Item by ID: the item's text ("" = any)
  long long item_id = 0;           // Item by ID: the command ID (0 = any)
  std::string path;                // TreeItem, OptionItem

  // The chain from the top down to this node, as the job wrote it.
  std::string chain() const;
};
using NodePtr = std::shared_ptr<const Node>;

// One call of a member by the job: its arguments, converted on demand with errors that name the
// member and the argument.
class Call {
 public:
  Call(const char* member, NodePtr node, DISPPARAMS* params, WORD flags, VARIANT* result);

  const char* member() const { return member_; }
  const NodePtr& node() const { return node_; }
  bool is_put() const { return put_; }
  size_t count() const { return args_.size(); }
  // Fails unless min <= count() <= max.
  void expect_count(size_t min, size_t max) const;
  // Argument i (0-based) as a string, a whole number or a boolean; `name` names it in errors.
  std::string text(size_t i, const char* name) const;
  long long number(size_t i, const char* name) const;
  bool flag(size_t i, const char* name) const;
  bool is_text(size_t i) const;
  // The assigned value of a property put.
  std::string put_text(const char* name) const;
  long long put_number(const char* name) const;
  bool put_flag(const char* name) const;

  // The call as JScript text: Click(1, 10, 20, 0), Text = "abc".
  std::string text_of_call() const;

  void return_object(NodePtr node);
  void return_text(const std::string& text);
  void return_number(long long n);
  void return_flag(bool b);

  // Filled while the chain is found, for the step log.
  std::string found;
  HWND window = nullptr;
  // A check (Verify): the value it waited for and the value it read last, as the job writes them.
  bool check = false;
  std::string expected, actual;

 private:
  const VARIANT& arg(size_t i) const;
  const char* member_;
  NodePtr node_;
  std::vector<const VARIANT*> args_;
  const VARIANT* value_ = nullptr;
  bool put_ = false;
  VARIANT* result_;
};

// A new node below `call.node()`, with `call` written into the chain.
std::shared_ptr<Node> child_node(const Call& call, NodeKind kind);

// Text of a value as the job would write it: "a\"b", 12, true.
std::string script_value(const VARIANT& v);
// A text as a JScript string literal: "a\"b".
std::string script_text(const std::string& text);

// The player's texts are UTF-8 (the module's text form, lossless for UTF-16): narrow() makes one of
// a UTF-16 text (the job's BSTRs, a window's texts), widen() gives the UTF-16 back.
std::string narrow(const wchar_t* text, int length = -1);
std::wstring widen(const std::string& text);
// A text of the application's code page (its own query protocols hand texts over in char
// buffers), and the other way for a text handed to such a protocol.
std::string ansi_text(const char* text);
std::string to_ansi(const std::string& text);

}  // namespace player
