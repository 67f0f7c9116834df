// The index over the names that the namer keeps under one ID value. Real products reuse the same
// ID numbers in every project, so a value can carry thousands of qualified names; registering one
// more by the one-character rule (mrIDNamer::register_name) must look only at the names that can
// match it, not at all of them. The list itself stays the model's (its order is the naming
// rule's result); the index only finds, exactly, the first entry the rule would stop at.
// Portable code: no Windows.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <unordered_set>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel {

class NameIndex {
 public:
  using List = std::list<std::string>;

  // Registers Q = header_key + "." + constant in `names` (the list this index follows): walking
  // the list in order, an entry equal to Q ends the walk; an entry holding both the constant and
  // the key without its last character ends it too, replaced by Q when it is one character longer
  // than Q and kept when it is one shorter. Without such an entry Q is appended.
  void add(List& names, const std::string& constant, const std::string& header_key);

 private:
  struct Node {
    List::iterator it;
    uint64_t seq;  // list order
    bool alive;
  };

  void rebuild(List& names);
  Node* append_node(List::iterator it);
  void index(Node* node);
  Node* first_match(const std::string& q, const std::string& constant, const std::string& stem) const;
  Node* scan(const std::string& q, const std::string& constant, const std::string& stem) const;

  const List* list_ = nullptr;
  std::deque<Node> nodes_;
  size_t alive_ = 0;
  uint64_t next_seq_ = 0;
  std::unordered_map<std::string, Node*> exact_;
  // (length, name part, key part or the key part without two characters) -> entries
  std::unordered_multimap<uint64_t, Node*> keyed_;
  // (length, name part) -> entries
  std::unordered_map<uint64_t, std::vector<Node*>> by_name_;
  // length -> key-part length -> entries: the rare entries whose key part may hold the constant
  std::unordered_map<size_t, std::map<size_t, std::vector<Node*>>> by_key_length_;
  // distinct name parts, and their 4-grams -> name part ids
  std::unordered_map<std::string, uint32_t> name_ids_;
  std::vector<std::string> names_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> grams_;
};

}  // namespace vantrel

// The namer's lookup structures beside its public tables: the name index of each value and the set
// of header files already read in this build.
struct mrNamerIndexes {
  std::unordered_map<int64_t, vantrel::NameIndex> names;
  std::unordered_set<std::string> processed;
};
