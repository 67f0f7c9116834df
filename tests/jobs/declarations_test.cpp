// What the factories answer when the job declares a window: the generic recorder's rules in
// order, the name-based declaration, and the base declaration of the control recorders.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "capture/factory_table.h"
#include "controls/mrButtonFactory.h"
#include "recorder/mrRecorder.h"
#include "window/mrWindowInfo.h"

namespace {

// The fields of a window that a case sets. Defaults let a case's initializer stop early: {"",
// "Options", "mrDialogByControlClass", "", 5} leaves the style at WS_CHILD, the extended style at
// 0 and is_main false.
struct Entry {
  const char* module = "";
  const char* text = "";
  const char* class_name = "";
  const char* name = "";
  int64_t id = 0;
  // With no style given, a case describes a plain child window, so the child rules apply rather
  // than those for pop-ups or main windows.
  int64_t style = WS_CHILD;
  int64_t ex_style = 0;
  bool is_main = false;
};

// Turns an Entry into the window info the factories read, copying each string into the struct's
// fixed buffer with strcpy, so every string a case gives must fit its buffer.
mrWindowInfo info_of(const Entry& e) {
  // Value-initialised, so fields that Entry does not cover (flags, res_library, dialog_id) stay
  // zero or empty.
  mrWindowInfo w{};
  std::strcpy(w.module_name, e.module);
  std::strcpy(w.text, e.text);
  std::strcpy(w.class_name, e.class_name);
  std::strcpy(w.name, e.name);
  w.id = e.id;
  w.style = e.style;
  w.ex_style = e.ex_style;
  w.is_main = e.is_main;
  return w;
}

// One expectation: the result get_declaration returns and the three strings it writes. The strings
// are the declaration, its recursive form and the variable name; `what` labels a failure.
struct Case {
  const char* what;
  Entry entry;
  mrDeclarationRes result;
  const char* declaration;
  const char* recursive;
  const char* variable;
};

// Runs one case against the factory at `slot`. The outputs start as "untouched", so a case
// expecting drNONE also proves the factory wrote nothing. Each check carries c.what, so a failure
// names its row.
void check(int slot, const Case& c) {
  mrActionFactory* factory = vantrel::get_factory(slot, true);
  // An ASSERT here returns only from check, so the caller's loop goes on with the next case.
  ASSERT_NE(nullptr, factory);
  const mrWindowInfo w = info_of(c.entry);
  std::string decl = "untouched", recursive = "untouched", var = "untouched";
  EXPECT_EQ(c.result, factory->get_declaration(&w, decl, recursive, var)) << c.what;
  EXPECT_EQ(c.declaration, decl) << c.what;
  EXPECT_EQ(c.recursive, recursive) << c.what;
  EXPECT_EQ(c.variable, var) << c.what;
}

}  // namespace

// Worked examples from the table: class "Foo42" with ID 9 gives class "Foo" and variable "Foo_9",
// and with ID 0 the variable is plain "Foo". The recursive form adds the ID, or 0 when there is
// none, and then mpRECURSIVE_SEARCH, so ChildDialog("Page 1") becomes ChildDialog("Page 1", 0,
// mpRECURSIVE_SEARCH). Main-window, active-dialog, active-document and by-name forms are the same
// in both.
TEST(Declarations, GenericWindow) {
  mrRecorder recorder;  // binds the factories and gives them the namer
  // Cast through uint32_t, so the 64-bit style holds exactly 0x80000000 with its upper half clear.
  const long long popup = static_cast<long long>(static_cast<uint32_t>(WS_POPUP));
  // Module "my.app" keeps its full stop in the declaration, but the variable takes only the text
  // before it: "Main_my". A caption a"b<tab>c is escaped as a\"b\tc inside the declaration, while
  // the variable keeps the raw text.
  const Case cases[] = {
      {"main window with a framework class", {"demo", "Demo", "Afx:400000:b:10003:6:3e50b9", "", 0, WS_OVERLAPPEDWINDOW, 0, true},
       drMAIN_WINDOW, "MainWindow(\"demo\", \"\", \"Afx\")", "MainWindow(\"demo\", \"\", \"Afx\")", "Main_demo"},
      {"main window: the name does not count, the module is cut at its full stop",
       {"my.app", "", "Frame", "Main", 0, WS_OVERLAPPEDWINDOW, 0, true},
       drMAIN_WINDOW, "MainWindow(\"my.app\", \"\", \"Frame\")", "MainWindow(\"my.app\", \"\", \"Frame\")", "Main_my"},
      {"named window", {"", "Tool options", "AfxWnd140d", "Tool\"Options", 12},
       drBY_NAME, "WindowByID(\"Tool\\\"Options\")", "WindowByID(\"Tool\\\"Options\")", "Tool\"Options"},
      {"owned modal dialog, whatever its caption", {"", "Settings", "#32770", "", 0, popup | DS_MODALFRAME},
       drACTIVE_DIALOG, "ActiveDialog()", "ActiveDialog()", "ActiveDialog"},
      {"MDI child", {"", "Doc1", "AfxFrameOrView140", "", 0, WS_CHILD, WS_EX_MDICHILD},
       drACTIVE_DOCUMENT, "ActiveDocument()", "ActiveDocument()", "ActiveDocument"},
      {"child dialog found by a hidden label without ID", {"", "Options", "mrDialogByControlClass", "", 0},
       drCHILD, "ChildDialogByControl(\"Options\")", "ChildDialogByControl(\"Options\")", "Options"},
      {"child dialog found by a hidden label", {"", "Options", "mrDialogByControlClass", "", 5},
       drCHILD, "ChildDialogByControl(\"Options\", 5)", "ChildDialogByControl(\"Options\", 5)", "Options"},
      {"child dialog found by a visible label", {"", "Options", "mrDialogByVisControlClass", "", 7},
       drCHILD, "ChildDialogByVisibleControl(\"Options\", 7)", "ChildDialogByVisibleControl(\"Options\", 7)", "Options"},
      {"child dialog with a caption", {"", "Page 1", "#32770", "", 0},
       drCHILD, "ChildDialog(\"Page 1\")", "ChildDialog(\"Page 1\", 0, mpRECURSIVE_SEARCH)", "Page 1"},
      {"child dialog with an ID", {"", "", "#32770", "", 12},
       drCHILD, "ChildDialog(\"\", 12)", "ChildDialog(\"\", 12, mpRECURSIVE_SEARCH)", "Dialog_12"},
      {"modeless pop-up dialog without caption", {"", "", "#32770", "", 0, popup},
       drUNNAMED_DIALOG, "ChildDialog(\"\")", "ChildDialog(\"\", 0, mpRECURSIVE_SEARCH)", "Dialog_"},
      {"control bar: no caption in the declaration", {"", "Toolbox", "AfxControlBar140d", "", 0},
       drCHILD, "ChildWindow(\"\", \"AfxControlBar\")", "ChildWindow(\"\", \"AfxControlBar\", 0, mpRECURSIVE_SEARCH)", "Toolbox"},
      {"window with text and ID", {"", "a\"b\tc", "Static", "", 3},
       drCHILD, "ChildWindow(\"a\\\"b\\tc\", \"Static\", 3)", "ChildWindow(\"a\\\"b\\tc\", \"Static\", 3, mpRECURSIVE_SEARCH)", "a\"b\tc"},
      {"window with an ID only", {"", "", "Foo42", "", 9},
       drCHILD, "ChildWindow(\"\", \"Foo\", 9)", "ChildWindow(\"\", \"Foo\", 9, mpRECURSIVE_SEARCH)", "Foo_9"},
      {"window with neither", {"", "", "Foo42", "", 0},
       drCHILD, "ChildWindow(\"\", \"Foo\")", "ChildWindow(\"\", \"Foo\", 0, mpRECURSIVE_SEARCH)", "Foo"},
  };
  // Every row runs, because only a missing factory stops a case early.
  for (const Case& c : cases) check(ftWINDOW, c);
}

// Class names match whole and with their case: "EDIT" gives drNONE, and so does "RichEdit20WX",
// while "RichEdit", "RichEdit20W" and "RichEdit50W" are declared as Edit. A named ID replaces the
// number in all three outputs, e.g. 1002 gives Edit(resource.IDC_NAME) and variable
// "Edit_resource.IDC_NAME".
TEST(Declarations, BaseDeclarationOfAControlRecorder) {
  mrRecorder recorder;
  // Only 1002 gets a name, so IDs 1001 and 0 stay numbers in the rows below.
  recorder.get_namer().add_constant("resource", "IDC_NAME", 1002);
  const Case cases[] = {
      {"edit box by its ID", {"", "", "Edit", "", 1001},
       drCHILD, "Edit(1001)", "Edit(1001, mpRECURSIVE_SEARCH)", "Edit_1001"},
      {"edit box whose ID the namer names", {"", "", "Edit", "", 1002},
       drCHILD, "Edit(resource.IDC_NAME)", "Edit(resource.IDC_NAME, mpRECURSIVE_SEARCH)", "Edit_resource.IDC_NAME"},
      {"the ID 0 is named as well", {"", "", "Edit", "", 0},
       drCHILD, "Edit(0)", "Edit(0, mpRECURSIVE_SEARCH)", "Edit_0"},
      {"named edit box", {"", "", "Edit", "Name", 1001},
       drBY_NAME, "EditByID(\"Name\")", "EditByID(\"Name\")", "Name"},
      {"another class: outputs untouched", {"", "", "EDIT", "Name", 1001},
       drNONE, "untouched", "untouched", "untouched"},
      // To a user a rich edit is an edit box.
      {"rich edit 2.0", {"", "", "RichEdit20W", "", 1002},
       drCHILD, "Edit(resource.IDC_NAME)", "Edit(resource.IDC_NAME, mpRECURSIVE_SEARCH)", "Edit_resource.IDC_NAME"},
      {"rich edit 4.1, any case", {"", "", "RichEdit50W", "", 1001},
       drCHILD, "Edit(1001)", "Edit(1001, mpRECURSIVE_SEARCH)", "Edit_1001"},
      {"rich edit 1.0", {"", "", "RichEdit", "", 1001},
       drCHILD, "Edit(1001)", "Edit(1001, mpRECURSIVE_SEARCH)", "Edit_1001"},
      {"a class that only begins like one", {"", "", "RichEdit20WX", "", 1001},
       drNONE, "untouched", "untouched", "untouched"},
  };
  for (const Case& c : cases) check(ftEDIT, c);
}

// A map that describes a program (its library "tiny") names only that program's IDs: a window
// of another program, or one a module of the system made inside it (a common dialog, a message
// box), keeps its number, so no job borrows another program's names.
TEST(Declarations, IdsOfProgramsTheMapDoesNotDescribe) {
  mrRecorder recorder;
  char temp[MAX_PATH] = {};
  ASSERT_NE(0u, GetTempPathA(MAX_PATH, temp));
  const std::string dir = std::string(temp) + "vantrel_tiny";
  // The result is not checked. When the folder already exists the call fails harmlessly, since
  // CREATE_ALWAYS rewrites the files anyway.
  CreateDirectoryA(dir.c_str(), nullptr);
  // An ASSERT inside this lambda returns from the lambda only, not from the test.
  const auto write = [&](const char* name, const char* text) {
    HANDLE f = CreateFileA((dir + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD written = 0;
    WriteFile(f, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    CloseHandle(f);
  };
  // The header defines a dialog 100, a control 1001 in it and a command 40010; the .rc includes it
  // and places IDC_FIND in IDD_TINY.
  write("tiny.h", "#define IDD_TINY 100\r\n#define IDC_FIND 1001\r\n#define IDM_GO 40010\r\n");
  write("tiny.rc", "#include \"tiny.h\"\r\nIDD_TINY DIALOG 0, 0, 100, 50\r\nBEGIN\r\n"
                   "  EDITTEXT IDC_FIND, 5, 5, 50, 12\r\nEND\r\n");
  // The namer reads the .rc together with the header it includes. A result other than 1 stops the
  // test before any name is relied on.
  ASSERT_EQ(1, recorder.get_namer().process_resource_file(dir + "\\tiny.rc"));
  // The exact spelling is not fixed here, only that it differs from the bare number. It becomes
  // the expected text below. The command lookup passes dialog 0 and no library.
  const std::string control = recorder.get_namer().get_definition(1001, "IDC_", 100, "tiny");
  const std::string command = recorder.get_namer().get_definition(40010, "IDM_", 0, "");
  ASSERT_NE("1001", control);
  ASSERT_NE("40010", command);

  // `named` tells whether the declaration should use the map's name or keep the number. "Tiny" and
  // an empty module still get the name, "regedit" does not, and the system-module flag keeps 1001
  // even in "tiny".
  const struct {
    const char* what;
    const char* module;
    uint32_t flags;
    bool named;
  } cases[] = {
      {"the program the map describes", "tiny", 0, true},
      {"its module spelled otherwise", "Tiny", 0, true},
      {"a module not known", "", 0, true},
      {"another program", "regedit", 0, false},
      {"a system module's window in the program", "tiny", kWindowInfoSystemModule, false},
  };
  for (const auto& c : cases) {
    // The library and dialog match the map in every row; only the module and the flags change.
    mrWindowInfo edit{};
    std::strcpy(edit.module_name, c.module);
    std::strcpy(edit.class_name, "Edit");
    std::strcpy(edit.res_library, "tiny");
    edit.id = 1001;
    edit.dialog_id = 100;
    edit.style = WS_CHILD;
    edit.flags = c.flags;
    // These outputs are reused by all three calls below, and each check reads them right after its
    // own call.
    std::string decl, recursive, var;
    EXPECT_EQ(drCHILD, vantrel::get_factory(ftEDIT, true)->get_declaration(&edit, decl, recursive, var)) << c.what;
    EXPECT_EQ("Edit(" + (c.named ? control : std::string("1001")) + ")", decl) << c.what;
    // A window no recorder claims, and a menu item picked in the program.
    mrWindowInfo pane = edit;
    std::strcpy(pane.class_name, "Pane");
    EXPECT_EQ(drCHILD, vantrel::get_factory(ftWINDOW, true)->get_declaration(&pane, decl, recursive, var)) << c.what;
    EXPECT_EQ("ChildWindow(\"\", \"Pane\", " + (c.named ? control : std::string("1001")) + ")", decl) << c.what;
    mrWindowInfo item = edit;
    std::strcpy(item.class_name, "mrToolbarButtonClass");
    std::strcpy(item.text, "&Go");
    item.id = 40010;
    // The caption keeps its ampersand, and the ID goes through the namer as a command.
    EXPECT_EQ(drCHILD, vantrel::get_factory(ftTOOL_BAR, true)->get_declaration(&item, decl, recursive, var)) << c.what;
    EXPECT_EQ("GetItemByID(\"&Go\", " + (c.named ? command : std::string("40010")) + ")", decl) << c.what;
  }
}

// The button style picks the declaration: check boxes, radio buttons, three-state and owner-drawn
// buttons become CheckBox, while push buttons and group boxes stay Button. In captions a double
// quote becomes \" and a backslash becomes \\.
TEST(Declarations, ButtonsByTheirKind) {
  mrRecorder recorder;
  recorder.get_namer().add_constant("demo", "IDC_REMEMBER", 2003);
  const Case cases[] = {
      {"check box with caption and named ID", {"", "Remember me", "Button", "", 2003, WS_CHILD | BS_AUTOCHECKBOX},
       drCHILD, "CheckBox(\"Remember me\", demo.IDC_REMEMBER)",
       "CheckBox(\"Remember me\", demo.IDC_REMEMBER, mpRECURSIVE_SEARCH)", "Remember me"},
      {"caption-less push button", {"", "", "Button", "", 7, WS_CHILD | BS_PUSHBUTTON},
       drCHILD, "Button(\"\", 7)", "Button(\"\", 7, mpRECURSIVE_SEARCH)", "Button_7"},
      {"caption with a double quote and a backslash", {"", "Say \"hi\" \\ there", "Button", "", 9, WS_CHILD | BS_CHECKBOX},
       drCHILD, "CheckBox(\"Say \\\"hi\\\" \\\\ there\", 9)", "CheckBox(\"Say \\\"hi\\\" \\\\ there\", 9, mpRECURSIVE_SEARCH)",
       "Say \"hi\" \\ there"},
      {"radio button", {"", "Large", "Button", "", 8, WS_CHILD | BS_AUTORADIOBUTTON},
       drCHILD, "CheckBox(\"Large\", 8)", "CheckBox(\"Large\", 8, mpRECURSIVE_SEARCH)", "Large"},
      {"three-state box", {"", "T", "Button", "", 8, WS_CHILD | BS_3STATE},
       drCHILD, "CheckBox(\"T\", 8)", "CheckBox(\"T\", 8, mpRECURSIVE_SEARCH)", "T"},
      {"owner-drawn button", {"", "Toggle", "Button", "", 6, WS_CHILD | BS_OWNERDRAW},
       drCHILD, "CheckBox(\"Toggle\", 6)", "CheckBox(\"Toggle\", 6, mpRECURSIVE_SEARCH)", "Toggle"},
      {"group box", {"", "Choices", "Button", "", 5, WS_CHILD | BS_GROUPBOX},
       drCHILD, "Button(\"Choices\", 5)", "Button(\"Choices\", 5, mpRECURSIVE_SEARCH)", "Choices"},
      {"named check box", {"", "Remember me", "Button", "Remember", 2003, WS_CHILD | BS_AUTOCHECKBOX},
       drBY_NAME, "CheckBoxByID(\"Remember\")", "CheckBoxByID(\"Remember\")", "Remember"},
      {"not a button", {"", "OK", "Static", "", 1}, drNONE, "untouched", "untouched", "untouched"},
  };
  for (const Case& c : cases) check(ftBUTTON, c);
}

// Two-state types give Checked, where any nonzero state reads as true (owner-drawn with 5).
// Three-state types give CheckedState, and an unknown state such as 7 gives an empty text.
TEST(Declarations, CheckStateTexts) {
  const struct {
    int type;
    LRESULT state;
    const char* text;
  } cases[] = {
      {BS_AUTOCHECKBOX, BST_CHECKED, "Checked = true;"},     {BS_CHECKBOX, BST_UNCHECKED, "Checked = false;"},
      {BS_OWNERDRAW, 5, "Checked = true;"},                   {BS_AUTO3STATE, BST_UNCHECKED, "CheckedState = tsUNCHECKED;"},
      {BS_3STATE, BST_CHECKED, "CheckedState = tsCHECKED;"}, {BS_AUTO3STATE, BST_INDETERMINATE, "CheckedState = tsINDETERMINATE;"},
      {BS_3STATE, 7, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, mrButtonFactory::check_text(c.type, c.state)) << c.type << " " << c.state;
}
