#include "idnamer/name_index.h"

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
  name_ids_.clear();
  names_.clear();
  grams_.clear();
  for (auto it = names.begin(); it != names.end(); ++it) {
    Node* node = append_node(it);
    exact_.emplace(*it, node);  // an equal later entry is never the first match
  }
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
  const std::string& e = *node->it;
  const size_t dot = e.rfind('.');
  const std::string_view whole(e);
  const std::string_view name = dot == std::string::npos ? whole : whole.substr(dot + 1);
  const std::string_view key = dot == std::string::npos ? std::string_view() : whole.substr(0, dot);
  const size_t n = e.size();
  by_name_[name_key(n, name)].push_back(node);
  keyed_.emplace(keyed_key(n, name, key), node);
  if (key.size() >= 2) {
    for (size_t o = 0; o <= 2; ++o) keyed_.emplace(keyed_key(n, name, key.substr(o, key.size() - 2)), node);
  }
  by_key_length_[n][key.size()].push_back(node);
  const auto id = name_ids_.emplace(std::string(name), static_cast<uint32_t>(names_.size()));
  if (id.second) {
    names_.emplace_back(name);
    const std::string& s = names_.back();
    for (size_t i = 0; i + 4 <= s.size(); ++i) {
      std::vector<uint32_t>& posting = grams_[gram(s.data() + i)];
      if (posting.empty() || posting.back() != id.first->second) posting.push_back(id.first->second);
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
  const auto same = exact_.find(q);
  if (same != exact_.end()) consider(same->second);

  const size_t lengths[2] = {q.size() - 1, q.size() + 1};
  for (const size_t n : lengths) {
    // The constant inside the key part.
    const auto by_length = by_key_length_.find(n);
    if (by_length != by_key_length_.end()) {
      for (auto k = by_length->second.lower_bound(constant.size()); k != by_length->second.end(); ++k) {
        for (Node* node : k->second) consider(node);
      }
    }
    // The constant as the name part.
    if (constant.find(stem) != std::string::npos) {
      const auto all = by_name_.find(name_key(n, constant));
      if (all != by_name_.end()) {
        for (Node* node : all->second) consider(node);
      }
    } else {
      const std::string_view key_stem(stem);
      auto lookup = [&](std::string_view key_part) {
        const auto range = keyed_.equal_range(keyed_key(n, constant, key_part));
        for (auto it = range.first; it != range.second; ++it) consider(it->second);
      };
      lookup(key_stem);
    }
  }
  // Name parts that hold the constant and more.
  std::vector<uint32_t> all_ids;
  const std::vector<uint32_t>* ids = nullptr;
  if (constant.size() >= 4) {
    for (size_t i = 0; i + 4 <= constant.size(); ++i) {
      const auto posting = grams_.find(gram(constant.data() + i));
      if (posting == grams_.end()) {
        ids = nullptr;
        all_ids.clear();
        break;
      }
      if (ids == nullptr || posting->second.size() < ids->size()) ids = &posting->second;
    }
  } else {
    for (uint32_t id = 0; id < names_.size(); ++id) all_ids.push_back(id);
    ids = &all_ids;
  }
  if (ids != nullptr) {
    for (const uint32_t id : *ids) {
      const std::string& name = names_[id];
      if (name.size() <= constant.size() || name.find(constant) == std::string::npos) continue;
      for (const size_t n : lengths) {
        const auto all = by_name_.find(name_key(n, name));
        if (all == by_name_.end()) continue;
        for (Node* node : all->second) consider(node);
      }
    }
  }
  return best;
}

void NameIndex::add(List& names, const std::string& constant, const std::string& header_key) {
  // The index follows the list as this function leaves it; a list changed behind its back (or a
  // new list for the value) is indexed afresh.
  if (list_ != &names || alive_ != names.size()) rebuild(names);
  const std::string q = header_key + "." + constant;
  const std::string stem = header_key.empty() ? std::string() : header_key.substr(0, header_key.size() - 1);
  Node* match = first_match(q, constant, stem);
  if (match == nullptr) {
    names.push_back(q);
    exact_.emplace(q, append_node(std::prev(names.end())));
    return;
  }
  std::string& e = *match->it;
  if (e == q || e.size() + 1 == q.size()) return;
  // One character longer: the shorter name takes its place, and a later copy of it goes.
  const auto later = exact_.find(q);
  if (later != exact_.end() && later->second != match) {
    later->second->alive = false;
    --alive_;
    names.erase(later->second->it);
    exact_.erase(later);
  }
  const auto old = exact_.find(e);
  if (old != exact_.end() && old->second == match) exact_.erase(old);
  e = q;
  exact_[q] = match;
  index(match);
}

}  // namespace vantrel
