#include "idnamer/name_index.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace vantrel {

namespace {

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ULL + (h >> 29); }

uint64_t hash_of(std::string_view s) { return std::hash<std::string_view>()(s); }

uint64_t name_key(size_t length, std::string_view name) { return mix(mix(0xCBF29CE484222325ULL, length), hash_of(name)); }

uint64_t keyed_key(size_t length, std::string_view name, std::string_view key_part) {
  return mix(mix(name_key(length, name), key_part.size()), hash_of(key_part));
}

uint64_t exact_key(std::string_view text) { return mix(0x84222325CBF29CE4ULL, hash_of(text)); }

uint32_t gram(const char* p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) | static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// The rule's test of one entry: equal to Q, or holding the constant and the key stem and one
// character longer or shorter than Q.
bool stops_walk(const std::string& e, const std::string& q, const std::string& constant, const std::string& stem) {
  if (e == q) return true;
  if (e.size() != q.size() + 1 && e.size() + 1 != q.size()) return false;
  return e.find(constant) != std::string::npos && e.find(stem) != std::string::npos;
}

}  // namespace

void NameIndex::rebuild(List& names) {
  list_ = &names;
  nodes_.clear();
  alive_ = 0;
  exact_.clear();
  keyed_.clear();
  by_name_.clear();
  by_key_length_.clear();
  longest_key_ = 0;
  longest_name_ = 0;
  name_ids_.clear();
  names_.clear();
  grams_.clear();
  for (auto it = names.begin(); it != names.end(); ++it) append_node(it);
}

NameIndex::Node* NameIndex::append_node(List::iterator it) {
  nodes_.push_back(Node{it, next_seq_++, true});
  ++alive_;
  Node* node = &nodes_.back();
  index(node);
  return node;
}

// Files the node's current text under its keys. Keys of an earlier text stay behind; every
// candidate is tested against the entry's current text, so they only cost a test.
void NameIndex::index(Node* node) {
  exact_.add(exact_key(*node->it), node);
  const std::string& e = *node->it;
  const size_t dot = e.rfind('.');
  const std::string_view whole(e);
  const std::string_view name = dot == std::string::npos ? whole : whole.substr(dot + 1);
  const std::string_view key = dot == std::string::npos ? std::string_view() : whole.substr(0, dot);
  const size_t n = e.size();
  by_name_.add(name_key(n, name), node);
  keyed_.add(keyed_key(n, name, key), node);
  if (key.size() >= 2) {
    for (size_t o = 0; o <= 2; ++o) keyed_.add(keyed_key(n, name, key.substr(o, key.size() - 2)), node);
  }
  by_key_length_[n][key.size()].push_back(node);
  longest_key_ = std::max(longest_key_, key.size());
  longest_name_ = std::max(longest_name_, name.size());
  const uint64_t name_hash = hash_of(name);
  bool known = false;
  name_ids_.each(name_hash, [&](uint32_t id) { known = known || names_[id] == name; });
  if (!known) {
    const uint32_t id = static_cast<uint32_t>(names_.size());
    names_.emplace_back(name);
    name_ids_.add(name_hash, id);
    for (size_t i = 0; i + 4 <= name.size(); ++i) {
      const uint32_t g = gram(name.data() + i);
      const uint32_t* last = grams_.newest(g);
      if (last == nullptr || *last != id) grams_.add(g, id);
    }
  }
}

// The rule's walk over the whole list: for constants or keys the index does not cover.
NameIndex::Node* NameIndex::scan(const std::string& q, const std::string& constant, const std::string& stem) const {
  for (const Node& node : nodes_) {
    if (node.alive && stops_walk(*node.it, q, constant, stem)) return const_cast<Node*>(&node);
  }
  return nullptr;
}

// The first entry (in list order) at which the rule's walk stops, or null.
//
// With a constant N and a key K (stem K2) that hold no dot, an entry E = A.S (S after its last
// dot) other than Q stops the walk when |E| = |Q| +- 1 and E holds N and K2. N lies in A or in S:
//  - in A: then |A| >= |N|, found through by_key_length_ (key parts are short, constants long);
//  - S == N: K2 lies in S (then every such entry qualifies) or in A, where |A| is |K2| (E one
//    shorter, A == K2) or |K2| + 2 (E one longer, K2 at offset 0, 1 or 2): found through keyed_;
//  - S holds N and more: such names are found through the 4-grams of N, then tested one by one.
NameIndex::Node* NameIndex::first_match(const std::string& q, const std::string& constant, const std::string& stem) const {
  if (constant.empty() || stem.empty() || constant.find('.') != std::string::npos || stem.find('.') != std::string::npos)
    return scan(q, constant, stem);
  Node* best = nullptr;
  auto consider = [&](Node* node) {
    if (node->alive && (best == nullptr || node->seq < best->seq) && stops_walk(*node->it, q, constant, stem)) best = node;
  };
  exact_.each(exact_key(q), consider);

  const size_t lengths[2] = {q.size() - 1, q.size() + 1};
  for (const size_t n : lengths) {
    // The constant inside the key part.
    const auto by_length = longest_key_ >= constant.size() ? by_key_length_.find(n) : by_key_length_.end();
    if (by_length != by_key_length_.end()) {
      for (auto k = by_length->second.lower_bound(constant.size()); k != by_length->second.end(); ++k) {
        for (Node* node : k->second) consider(node);
      }
    }
    // The constant as the name part.
    if (constant.find(stem) != std::string::npos) {
      by_name_.each(name_key(n, constant), consider);
    } else {
      keyed_.each(keyed_key(n, constant, stem), consider);
    }
  }
  // Name parts that hold the constant and more (only where some name part is longer than it):
  // among the names that have the constant's rarest 4-gram (none when one of its 4-grams is in no
  // name), or among all for a shorter constant.
  auto consider_name = [&](uint32_t id) {
    const std::string& name = names_[id];
    if (name.size() <= constant.size() || name.find(constant) == std::string::npos) return;
    for (const size_t n : lengths) by_name_.each(name_key(n, name), consider);
  };
  if (longest_name_ <= constant.size()) return best;
  if (constant.size() >= 4) {
    uint32_t rarest = 0, fewest = 0;
    for (size_t i = 0; i + 4 <= constant.size(); ++i) {
      const uint32_t g = gram(constant.data() + i);
      const uint32_t count = grams_.count(g);
      if (i == 0 || count < fewest) {
        rarest = g;
        fewest = count;
      }
      if (count == 0) break;
    }
    if (fewest != 0) grams_.each(rarest, consider_name);
  } else {
    for (uint32_t id = 0; id < names_.size(); ++id) consider_name(id);
  }
  return best;
}

void NameIndex::add(List& names, const std::string& constant, const std::string& header_key) {
  // The index follows the list as this function leaves it; a list changed behind its back (or a
  // new list for the value) is indexed afresh.
  if (list_ != &names || alive_ != names.size()) rebuild(names);
  std::string q = header_key + "." + constant;
  const std::string stem = header_key.empty() ? std::string() : header_key.substr(0, header_key.size() - 1);
  Node* match = first_match(q, constant, stem);
  if (match == nullptr) {
    names.push_back(std::move(q));
    append_node(std::prev(names.end()));
    return;
  }
  std::string& e = *match->it;
  if (e == q || e.size() + 1 == q.size()) return;
  // One character longer: the shorter name takes its place, and later copies of it go (an
  // earlier copy would have ended the walk).
  exact_.each(exact_key(q), [&](Node* copy) {
    if (copy != match && copy->alive && *copy->it == q) {
      copy->alive = false;
      --alive_;
      names.erase(copy->it);
    }
  });
  e = q;
  index(match);
}

}  // namespace vantrel
