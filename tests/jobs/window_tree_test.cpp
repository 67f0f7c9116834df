// The window tree over stand-in window records: placement of paths by declaration answer, unique
// identifiers, window functions and focus lines. The declarer answers from the record itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "jscript_run.h"
#include "recorder/window_tree.h"

namespace {

namespace dk = vantrel::declaration_kind;

struct FakeWindow {
  FakeWindow() = default;
  FakeWindow(int k, const char* d, const char* v, bool main = false, const char* r = "")
      : kind(k), decl(d), recursive(r), var(v), is_main(main) {
    // A non-empty text and a non-null handle let ActiveDialogLosesHandleAndText see which records
    // placement clears.
    std::strcpy(text, "shown text");
    hwnd = &hwnd;  // any non-null handle
  }
  char text[260] = {};
  void* hwnd = nullptr;
  // With kind left at none, declare_fake answers none, and placement leaves the window out of the
  // chain.
  int kind = dk::none;
  const char* decl = "";
  const char* recursive = "";
  const char* var = "";
  bool is_main = false;
};

using Node = vantrel::WindowNode<FakeWindow>;
using Path = std::vector<FakeWindow>;

// The declarer handed to the tree answers with the record's own kind. For none it returns before
// touching the three out strings.
int declare_fake(const FakeWindow* w, std::string& decl, std::string& recursive, std::string& var) {
  if (w->kind == dk::none) return dk::none;
  decl = w->decl;
  recursive = w->recursive;
  var = w->var;
  return w->kind;
}

// Owns the nodes, as the recorder does.
struct Tree : vantrel::WindowTree<Node> {
  // The base gets references to owned and root_node and fills them as paths are placed, so Tree
  // keeps that storage alive for as long as the base uses it.
  Tree() : vantrel::WindowTree<Node>(owned, root_node, declare_fake) {}
  NodeArray owned;
  Node root_node;
};

struct Action {
  Path path;
  std::string text;
};

// What the recorder does for each action while it writes a job.
std::string job_of(Tree& tree, std::vector<Action>& actions) {
  std::string body;
  const Node* focus = nullptr;
  // Actions are taken by non-const reference because placing a path may rewrite its records; an
  // active dialog loses its handle and text.
  for (Action& a : actions) {
    // prefix is computed first, which places the path, so the focus line below finds the top
    // window already in the tree. The focus line still goes into the body ahead of the action's
    // own line.
    const std::string line = tree.prefix(a.path) + a.text + "\r\n";
    // focus carries the last top-level node from one action to the next;
    // FocusLinesFollowTheTopLevelWindow shows a SetFocus line only when the top window changes.
    if (!a.path.empty()) body += tree.focus_line(&a.path.back(), focus);
    body += line;
  }
  // Declarations are collected only after every action has been placed, so each function any
  // action needs is present.
  return vantrel::format_job("none.js", body, tree.declarations());
}

std::string body_of(const std::string& job) {
  // 17 is the length of "// Script begin\r\n". The body stops before the two-space indent of the
  // end mark.
  const size_t b = job.find("// Script begin\r\n") + 17;
  return job.substr(b, job.find("  // Script end") - b);
}

std::string declarations_of(const std::string& job) {
  // 31 is the length of "// Windows declarations begin\r\n".
  const size_t b = job.find("// Windows declarations begin\r\n") + 31;
  return job.substr(b, job.find("// Windows declarations end") - b);
}

std::vector<std::string> identifiers(const Tree& tree) {
  std::vector<std::string> ids;
  // Identifiers come in creation order. The root is not among nodes(), as the node counts in the
  // tests show.
  for (const auto& n : tree.nodes()) ids.push_back(n->identifier);
  return ids;
}

}  // namespace

TEST(WindowTree, FunctionsChainFromTheNearestDeclaredAncestor) {
  Tree tree;
  // "OK button" becomes OK_button, and it chains from Main_app, the main window's function. The
  // main window's SetFocus line comes before the click.
  FakeWindow main(dk::main_window, "D1", "Main_app", true), ok(dk::child, "D0", "OK button");
  std::vector<Action> actions = {{{ok, main}, "Click(1, 2, 3, 0);"}};
  const std::string job = job_of(tree, actions);
  EXPECT_EQ("  Main_app().SetFocus();\r\n  OK_button().Click(1, 2, 3, 0);\r\n", body_of(job));
  EXPECT_EQ(
      "function Main_app()\r\n{\r\n  return macro_player.\r\n    D1;\r\n}\r\n\r\n"
      "function OK_button()\r\n{\r\n  return Main_app().\r\n    D0;\r\n}\r\n\r\n",
      declarations_of(job));
}

TEST(WindowTree, WindowsWithoutFunctionsFoldIntoTheChain) {
  // A top window that is no main window and has one child gets no function; with two children it
  // gets one even though no action uses it directly.
  Tree tree;
  // top and other each have a single child (mid and c), so neither gets a function and their
  // declarations are written inside M and C. mid gets a function because both a and b sit under
  // it.
  FakeWindow top(dk::by_name, "WindowByID(\"T\")", "T"), mid(dk::child, "M()", "M"),
      a(dk::child, "A()", "A"), b(dk::child, "B()", "B"), other(dk::by_name, "WindowByID(\"U\")", "U"),
      c(dk::child, "C()", "C");
  std::vector<Action> actions = {{{a, mid, top}, "Click(1, 0, 0, 0);"},
                                 {{b, mid, top}, "Click(1, 0, 0, 0);"},
                                 {{c, other}, "Close();"}};
  const std::string decls = declarations_of(job_of(tree, actions));
  EXPECT_EQ(
      "function M()\r\n{\r\n  return macro_player.\r\n    WindowByID(\"T\").\r\n      M();\r\n}\r\n\r\n"
      "function A()\r\n{\r\n  return M().\r\n    A();\r\n}\r\n\r\n"
      "function B()\r\n{\r\n  return M().\r\n    B();\r\n}\r\n\r\n"
      "function C()\r\n{\r\n  return macro_player.\r\n    WindowByID(\"U\").\r\n      C();\r\n}\r\n\r\n",
      decls);
}

TEST(WindowTree, OneNodeAndOneFunctionPerWindow) {
  Tree tree;
  FakeWindow main(dk::main_window, "MainWindow(\"a\", \"\", \"F\")", "Main_a", true),
      edit(dk::child, "ChildWindow(\"\", \"Edit\", 5)", "Edit_5");
  // A second path to the same control: other records, equal declarations.
  FakeWindow main2 = main, edit2 = edit;
  // Equal declarations put the copied records on the existing nodes. That is why only two nodes
  // exist, and the single top window gives one SetFocus line.
  std::vector<Action> actions = {{{edit, main}, "Click(1, 1, 1, 0);"},
                                 {{edit2, main2}, "DoubleClick(1, 1, 1, 0);"}};
  const std::string job = job_of(tree, actions);
  EXPECT_EQ(2u, tree.nodes().size());
  EXPECT_EQ("  Main_a().SetFocus();\r\n  Edit_5().Click(1, 1, 1, 0);\r\n  Edit_5().DoubleClick(1, 1, 1, 0);\r\n",
            body_of(job));
  const std::string decls = declarations_of(job);
  // find and rfind agree only if Edit_5 is declared once.
  EXPECT_EQ(decls.find("function Edit_5()"), decls.rfind("function Edit_5()"));
  // Building the job again over the same actions gives the same text.
  EXPECT_EQ(job, job_of(tree, actions));
}

TEST(WindowTree, IdentifiersAreUniqueWithinTheJob) {
  // Worked cases. For X, X, X_1: the second X becomes X_1, so the third's own name X_1 is taken
  // and becomes X_1_1. For X_1, X, X: the second keeps X, and X_1 is taken, so the third gets X_2.
  // The names main, new and macro_player get _1.
  struct Case {
    std::vector<const char*> vars;
    std::vector<std::string> ids;
  } cases[] = {
      {{"N", "N"}, {"N", "N_1"}},
      {{"X", "X", "X"}, {"X", "X_1", "X_2"}},
      // The counting rule alone would give X, X_1, X_1.
      {{"X", "X", "X_1"}, {"X", "X_1", "X_1_1"}},
      {{"X_1", "X", "X"}, {"X_1", "X", "X_2"}},
      {{"X", "X_1", "X", "X"}, {"X", "X_1", "X_2", "X_3"}},
      // Names the job itself uses, and words of JScript.
      {{"main", "new", "macro_player"}, {"main_1", "new_1", "macro_player_1"}},
  };
  for (const Case& c : cases) {
    Tree tree;
    // Each window under a top window of its own: the count is over the whole tree.
    std::vector<FakeWindow> tops, controls;
    tops.reserve(c.vars.size());
    controls.reserve(c.vars.size());
    std::vector<std::string> top_decls, top_vars;
    // The strings are filled in a loop of their own before any c_str is taken. Growing top_decls
    // afterwards could move these short strings and leave the records' pointers dangling.
    for (size_t i = 0; i < c.vars.size(); ++i) {
      top_decls.push_back("W" + std::to_string(i) + "()");
      top_vars.push_back("Top" + std::to_string(i));
    }
    for (size_t i = 0; i < c.vars.size(); ++i) {
      // Distinct top declarations keep the controls on separate nodes even though every control's
      // declaration is "Same()". That shared declaration also picks the controls out below.
      tops.emplace_back(dk::by_name, top_decls[i].c_str(), top_vars[i].c_str());
      controls.emplace_back(dk::child, "Same()", c.vars[i]);
    }
    std::vector<std::string> got;
    for (size_t i = 0; i < c.vars.size(); ++i) {
      Path path = {controls[i], tops[i]};
      // Placement order decides which window keeps the plain name.
      tree.place(path);
    }
    for (const auto& n : tree.nodes())
      if (n->declaration == "Same()") got.push_back(n->identifier);
    EXPECT_EQ(c.ids, got) << "first variable name " << c.vars[0];
  }
}

TEST(WindowTree, PlacementByDeclarationAnswer) {
  FakeWindow main(dk::main_window, "Main()", "Main_m", true);
  // The dropped windows show each rule. For an unnamed dialog, the dialog is left out and the
  // control switches to its recursive declaration. An active dialog drops S and S2 between it and
  // the main window. An active document drops only the MdiClient above it.
  struct Case {
    const char* what;
    std::vector<FakeWindow> below;  // from the action's window up; the main window follows
    std::vector<std::string> chain;  // declarations from the top down
  } cases[] = {
      {"unnamed dialog switches the control to its recursive declaration",
       {FakeWindow(dk::child, "Edit(5)", "E", false, "Edit(5, mpRECURSIVE_SEARCH)"),
        FakeWindow(dk::unnamed_dialog, "ChildDialog(\"\")", "Dialog_")},
       {"Main()", "Edit(5, mpRECURSIVE_SEARCH)"}},
      {"a child above a by-name window is skipped",
       {FakeWindow(dk::child, "C()", "C"), FakeWindow(dk::by_name, "WindowByID(\"n\")", "n"),
        FakeWindow(dk::child, "P()", "P")},
       {"Main()", "WindowByID(\"n\")", "C()"}},
      {"an active dialog above a by-name window is skipped",
       {FakeWindow(dk::by_name, "WindowByID(\"n\")", "n"),
        FakeWindow(dk::active_dialog, "ActiveDialog()", "ActiveDialog")},
       {"Main()", "WindowByID(\"n\")"}},
      {"an active dialog jumps to the top-level window",
       {FakeWindow(dk::child, "C()", "C"), FakeWindow(dk::active_dialog, "ActiveDialog()", "ActiveDialog"),
        FakeWindow(dk::child, "Skipped()", "S"), FakeWindow(dk::child, "Skipped2()", "S2")},
       {"Main()", "ActiveDialog()", "C()"}},
      {"an active document skips the window above it",
       {FakeWindow(dk::child, "C()", "C"), FakeWindow(dk::active_document, "ActiveDocument()", "ActiveDocument"),
        FakeWindow(dk::child, "MdiClient()", "M")},
       {"Main()", "ActiveDocument()", "C()"}},
      {"an unclaimed window is left out",
       {FakeWindow(dk::child, "C()", "C"), FakeWindow(dk::none, "", "")},
       {"Main()", "C()"}},
  };
  for (Case& c : cases) {
    Tree tree;
    // Paths run from the action's window upward, so main goes last.
    Path path(c.below);
    path.push_back(main);
    const Node* node = tree.place(path);
    std::vector<std::string> chain;
    // Walks parents up to the root and inserts each at the front, giving the declarations
    // top-down.
    for (const Node* n = node; n && n != &tree.root(); n = n->parent) chain.insert(chain.begin(), n->declaration);
    EXPECT_EQ(c.chain, chain) << c.what;
    EXPECT_TRUE(node->used) << c.what;
  }
}

TEST(WindowTree, ActiveDialogLosesHandleAndText) {
  Tree tree;
  FakeWindow main(dk::main_window, "Main()", "Main_m", true), ok(dk::child, "OK()", "OK"),
      dialog(dk::active_dialog, "ActiveDialog()", "ActiveDialog");
  Path path = {ok, dialog, main};
  tree.place(path);
  // Only the active dialog's record in the caller's path is cleared. Its node, second in creation
  // order after main, holds the cleared copy.
  EXPECT_EQ(nullptr, path[1].hwnd);
  EXPECT_STREQ("", path[1].text);
  EXPECT_STREQ("shown text", path[0].text);
  EXPECT_STREQ("shown text", path[2].text);
  ASSERT_EQ(3u, tree.nodes().size());
  EXPECT_EQ(nullptr, tree.nodes()[1]->window.hwnd);
}

TEST(WindowTree, FocusLinesFollowTheTopLevelWindow) {
  Tree tree;
  FakeWindow a(dk::main_window, "A()", "A", true), b(dk::main_window, "B()", "B", true),
      unclaimed(dk::none, "", ""), in_a(dk::child, "X()", "X"), in_b(dk::child, "Y()", "Y"),
      in_unclaimed(dk::child, "Z()", "Z");
  // The unclaimed top window writes no SetFocus line, yet the next action in A gets one again, so
  // it still counts as a change of top window.
  std::vector<Action> actions = {{{in_a, a}, "Click(1, 0, 0, 0);"},
                                 {{in_a, a}, "Click(1, 1, 1, 0);"},
                                 {{in_b, b}, "Close();"},
                                 {{in_a, a}, "Close();"},
                                 {{in_unclaimed, unclaimed}, "Close();"},
                                 {{in_a, a}, "Close();"}};
  EXPECT_EQ(
      "  A().SetFocus();\r\n  X().Click(1, 0, 0, 0);\r\n  X().Click(1, 1, 1, 0);\r\n"
      "  B().SetFocus();\r\n  Y().Close();\r\n"
      "  A().SetFocus();\r\n  X().Close();\r\n"
      "  Z().Close();\r\n"
      "  A().SetFocus();\r\n  X().Close();\r\n",
      body_of(job_of(tree, actions)));
}

TEST(WindowTree, GeneratedJobRunsInJScript) {
  Tree tree;
  // x1 and x2 both want X and x3 wants X_1, giving X, X_1, X_1_1 as in the uniqueness cases. The
  // quote inside x1's declaration reaches the player intact.
  FakeWindow main(dk::main_window, "MainWindow(\"demo\", \"\", \"Afx\")", "Main_demo", true),
      dialog(dk::active_dialog, "ActiveDialog()", "ActiveDialog"),
      ok(dk::child, "ChildWindow(\"OK\", \"Button\", 1)", "OK"),
      cancel(dk::child, "ChildWindow(\"Cancel\", \"Button\", 2)", "Cancel"),
      x1(dk::child, "ChildWindow(\"a\\\"b\", \"Static\")", "X"),
      x2(dk::child, "ChildWindow(\"\", \"Static\", 0, mpRECURSIVE_SEARCH)", "X"),
      x3(dk::child, "ChildWindow(\"c\", \"Static\")", "X_1");
  std::vector<Action> actions = {{{ok, dialog, main}, "Click(1, 10, 20, 0);"},
                                 {{cancel, dialog, main}, "Close();"},
                                 {{x1, main}, "MouseDown(2, -5, 7, 8);"},
                                 {{x2, main}, "MouseUp(2, 5, 7, 0);"},
                                 {{x3, main}, "Command(40001);"}};
  const jobs::ScriptRun run = jobs::run_job(job_of(tree, actions), "tree");
  ASSERT_TRUE(run.ran) << run.error;
  const std::string m = "MainWindow(\"demo\", \"\", \"Afx\")";
  EXPECT_EQ(jobs::expect_chains({
                m + ".SetFocus()",
                m + ".ActiveDialog().ChildWindow(\"OK\", \"Button\", 1).Click(1, 10, 20, 0)",
                m + ".ActiveDialog().ChildWindow(\"Cancel\", \"Button\", 2).Close()",
                m + ".ChildWindow(\"a\\\"b\", \"Static\").MouseDown(2, -5, 7, 8)",
                m + ".ChildWindow(\"\", \"Static\", 0, 64).MouseUp(2, 5, 7, 0)",
                m + ".ChildWindow(\"c\", \"Static\").Command(40001)",
            }),
            run.lines);
  EXPECT_EQ((std::vector<std::string>{"Main_demo", "ActiveDialog", "OK", "Cancel", "X", "X_1", "X_1_1"}),
            identifiers(tree));
}
