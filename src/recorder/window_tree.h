// The tree of the windows that recorded actions refer to. Every window gets one node, placed under
// the node of the window that finds it, and one identifier that is unique within the job; the job
// declares one JScript function per node that an action calls (or that several windows share) and
// starts every action line with a call of its window's function.
//
// The tree knows nothing of factories: it asks a declarer callback for one window's declaration
// (the first factory that claims the window answers). It works on nodes that its owner keeps (the
// array of every node and the root), and is a template over the node type so that it needs no
// windows.h. A node has `window` (a copy of the path entry, whose `text` char array, `hwnd` and
// `is_main` are read), `parent`, `children`, `child_index`, `declaration`, `variable_name`,
// `identifier`, `used`, `declared`, and a constructor from (window, declaration, variable name);
// WindowNode below is one.
//
// Placing a path costs the same however many windows and actions the recording holds: a node's
// children are found by their declaration through `child_index` (kept by add_window; an owner that
// empties a node's children empties its index too), a node is made only for a window the tree does
// not hold yet, and identifiers are made unique against an index of the names given so far, which
// the tree keeps beside the owner's node array.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "recorder/script_text.h"

namespace vantrel {

// The answers of a window declaration, as numbers (the values of mrDeclarationRes).
namespace declaration_kind {
constexpr int none = 0;
constexpr int child = 1;
constexpr int main_window = 2;
constexpr int by_name = 3;
constexpr int active_document = 4;
constexpr int active_dialog = 5;
constexpr int unnamed_dialog = 6;
}  // namespace declaration_kind

// Names a window function must not take: the words of JScript and the job's own globals. A window
// called "main" would otherwise replace the job's entry point.
inline bool is_reserved_identifier(const std::string& id) {
  static const char* const reserved[] = {
      "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete",
      "do", "else", "enum", "export", "extends", "false", "finally", "for", "function", "if",
      "import", "in", "instanceof", "new", "null", "return", "super", "switch", "this", "throw",
      "true", "try", "typeof", "var", "void", "while", "with",
      "main", "macro_player", "mpRECURSIVE_SEARCH", "tsUNCHECKED", "tsCHECKED", "tsINDETERMINATE",
      "ActiveXObject", "WScript"};
  for (const char* word : reserved)
    if (id == word) return true;
  return false;
}

template <class Info>
struct WindowNode {
  // The root: an all-zero window, no names.
  WindowNode() : window() {}
  WindowNode(const Info& w, const std::string& decl, const std::string& var)
      : window(w), declaration(decl), variable_name(var) {}
  WindowNode(const WindowNode&) = delete;
  WindowNode& operator=(const WindowNode&) = delete;

  Info window;                        // copy of the path entry that made the node
  WindowNode* parent = nullptr;       // null for the root and for nodes not yet placed
  std::vector<WindowNode*> children;  // in the order they were added; not owned
  // The first child of each declaration; not owned.
  std::unordered_map<std::string, WindowNode*> child_index;
  std::string declaration;            // the call that finds the window from its parent
  std::string variable_name;          // identifier form of the factory's variable name
  std::string identifier;             // unique within the job
  bool used = false;                  // an action refers to this window directly
  bool declared = false;              // its window function has been written
};

template <class NodeT>
class WindowTree {
 public:
  using Node = NodeT;
  using Info = decltype(Node::window);
  using Path = std::vector<Info>;
  using NodeArray = std::vector<std::unique_ptr<Node>>;
  // Fills declaration, recursive declaration and variable name of one window and answers a
  // declaration_kind; `none` when no factory claims the window.
  using Declarer = std::function<int(const Info*, std::string&, std::string&, std::string&)>;

  WindowTree(NodeArray& nodes, Node& root, Declarer declarer)
      : nodes_(nodes), root_(root), declarer_(std::move(declarer)) {}
  WindowTree(const WindowTree&) = delete;
  WindowTree& operator=(const WindowTree&) = delete;

  Node& root() { return root_; }
  const NodeArray& nodes() const { return nodes_; }

  // Declaration of one window, its variable name made an identifier.
  int declare(const Info* window, std::string& decl, std::string& recursive, std::string& var) const {
    const int kind = declarer_ ? declarer_(window, decl, recursive, var) : declaration_kind::none;
    if (kind == declaration_kind::none) return kind;
    var = make_identifier(var);
    return kind;
  }

  // Places a path (entry 0 the action's own window, the last its top-level window) in the tree,
  // marks the node of the action's window as used and returns it (the root for an empty path or a
  // path no factory claims). An active dialog's entry loses its handle and text on the way: the
  // dialog is found again as whatever dialog is active, never by what it showed when recorded.
  Node* place(Path& path) {
    // The windows the action's window is found through, from the action's window up.
    struct Step {
      const Info* window;
      std::string declaration;
      std::string variable_name;
    };
    std::vector<Step> steps;
    int previous = declaration_kind::none;
    std::string remembered_recursive;
    const int length = static_cast<int>(path.size());
    for (int i = 0; i < length; ++i) {
      std::string decl, recursive, var;
      const int kind = declare(&path[i], decl, recursive, var);
      switch (kind) {
        case declaration_kind::child:
          if (previous == declaration_kind::none || previous == declaration_kind::child ||
              previous == declaration_kind::unnamed_dialog) {
            steps.push_back({&path[i], std::move(decl), std::move(var)});
            remembered_recursive = std::move(recursive);
            previous = declaration_kind::child;
          }
          break;
        case declaration_kind::main_window:
        case declaration_kind::by_name:
          steps.push_back({&path[i], std::move(decl), std::move(var)});
          previous = kind;
          break;
        case declaration_kind::active_document:
          steps.push_back({&path[i], std::move(decl), std::move(var)});
          ++i;
          break;
        case declaration_kind::active_dialog:
          if (previous == declaration_kind::by_name) break;
          path[i].hwnd = {};
          std::memset(path[i].text, 0, sizeof path[i].text);
          steps.push_back({&path[i], std::move(decl), std::move(var)});
          if (i < length - 2) i = length - 2;
          break;
        case declaration_kind::unnamed_dialog:
          if ((previous == declaration_kind::none || previous == declaration_kind::child) &&
              !steps.empty())
            steps.back().declaration = remembered_recursive;
          previous = declaration_kind::unnamed_dialog;
          break;
        default:
          break;
      }
    }

    Node* current = &root_;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      const auto found = current->child_index.find(it->declaration);
      if (found != current->child_index.end()) {
        current = found->second;
      } else {
        Node* node = new Node(*it->window, it->declaration, it->variable_name);
        add_window(current, node);
        current = node;
      }
    }
    current->used = true;
    return current;
  }

  // The text an action line starts with: two spaces and a call of its window's function.
  std::string prefix(Path& path) { return "  " + place(path)->identifier + "()."; }

  // Hangs `node` below `parent` (the tree's owner owns it from now on) and gives it its
  // identifier: the variable name for the first window of that name, then the name with the count
  // of earlier ones (X, X_1, X_2). Where that would repeat an identifier already given (variable
  // names X, X and X_1), the next free number is taken instead, so no two windows share a function.
  void add_window(Node* parent, Node* node) {
    std::unique_ptr<Node> owned(node);
    index_names();
    size_t& count = name_count_[node->variable_name];
    std::string id = count == 0 ? node->variable_name : numbered(node->variable_name, count);
    for (size_t n = count == 0 ? 1 : count + 1; taken(id); ++n) id = numbered(node->variable_name, n);
    identifiers_.insert(id);
    ++count;
    node->identifier = std::move(id);
    // Owned before it is linked: a failure below leaves an unplaced node, never a dangling child.
    nodes_.push_back(std::move(owned));
    indexed_ = nodes_.size();
    node->parent = parent;
    parent->children.push_back(node);
    parent->child_index.emplace(node->declaration, node);  // an earlier child keeps its place
  }

  // Creates a node that nothing places; kept for hosts that build trees of their own.
  Node* add_temp_node(std::vector<Node*>& nodes, const Info* window, const std::string& decl,
                      const std::string& var) {
    Node* node = new Node(*window, decl, var);
    nodes.push_back(node);
    return node;
  }

  // Appends the function of `node` and of every node below it that needs one: those an action
  // uses, main windows, and windows that two or more others are found from.
  void create_declarations(Node* node, std::string& out) {
    if (node->used ||
        (node != &root_ && (node->window.is_main || node->children.size() >= 2)))
      create_declaration_int(node, out);
    for (Node* child : node->children) create_declarations(child, out);
  }

  // Appends the function of one node. The chain starts at the nearest ancestor that already has a
  // function of its own, or at the player itself.
  void create_declaration_int(Node* node, std::string& out) {
    out += "function ";
    out += node->identifier;
    out += "()\r\n{\r\n  return ";
    if (node == &root_ || !node->parent) {
      out += "null;\r\n}\r\n\r\n";
      node->declared = true;
      return;
    }
    std::vector<const std::string*> chain;
    const Node* ancestor = nullptr;
    for (const Node* n = node;;) {
      chain.push_back(&n->declaration);
      const Node* p = n->parent;
      // The root has no window to start from, even when it has a function of its own.
      if (!p || p == &root_) break;
      if (p->declared) {
        ancestor = p;
        break;
      }
      n = p;
    }
    if (ancestor) {
      out += ancestor->identifier;
      out += "()";
    } else {
      out += "macro_player";
    }
    std::string separator = ".\r\n    ";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      out += separator;
      out += **it;
      separator += "  ";
    }
    out += ";\r\n}\r\n\r\n";
    node->declared = true;
  }

  // All window functions of the job: the root's if an action used it, then every subtree.
  std::string declarations() {
    std::string out;
    if (root_.used) create_declaration_int(&root_, out);
    for (Node* child : root_.children) create_declarations(child, out);
    return out;
  }

  // The focus line that goes before an action whose top-level window is `top`: empty while the
  // action stays in the window of the last focus line; `focus` follows the windows.
  std::string focus_line(const Info* top, const Node*& focus) {
    std::string decl, recursive, var;
    declare(top, decl, recursive, var);
    if (focus && focus->declaration == decl) return std::string();
    const auto found = root_.child_index.find(decl);
    focus = found != root_.child_index.end() ? found->second : nullptr;
    return focus ? "  " + focus->identifier + "().SetFocus();\r\n" : std::string();
  }

 private:
  static std::string numbered(const std::string& var, size_t n) {
    return var + "_" + std::to_string(n);
  }

  bool taken(const std::string& id) const {
    return is_reserved_identifier(id) || identifiers_.count(id) != 0;
  }

  // Brings the index of names given up to the owner's node array: after the owner emptied it the
  // index starts again, and nodes added by another tree over the same array are taken in.
  void index_names() {
    if (nodes_.size() < indexed_) {
      name_count_.clear();
      identifiers_.clear();
      indexed_ = 0;
    }
    for (; indexed_ < nodes_.size(); ++indexed_) {
      ++name_count_[nodes_[indexed_]->variable_name];
      identifiers_.insert(nodes_[indexed_]->identifier);
    }
  }

  NodeArray& nodes_;  // every placed node, owned by the tree's owner
  Node& root_;
  Declarer declarer_;
  // How many nodes of each variable name, and every identifier given, over nodes_[0, indexed_).
  std::unordered_map<std::string, size_t> name_count_;
  std::unordered_set<std::string> identifiers_;
  size_t indexed_ = 0;
};

}  // namespace vantrel
