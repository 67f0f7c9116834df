#include "idnamer/name_index.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace vantrel {

namespace {

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ULL + (h >> 29); }

uint64_t hash_of(std::string_view s) { return std::hash<std::string_view>()(s); }

// Keys of a name part given by its hash (hash_of), so that the name is hashed once per entry.
uint64_t name_key(size_t length, uint64_t name_hash) { return mix(mix(0xCBF29CE484222325ULL, length), name_hash); }

uint64_t keyed_key(size_t length, uint64_t name_hash, std::string_view key_part) {
  return mix(mix(name_key(length, name_hash), key_part.size()), hash_of(key_part));
}


uint64_t length_key(size_t length, size_t key_length) { return mix(mix(0x29CE484222325CBFULL, length), key_length); }

uint32_t gram(const char* p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) | static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// The rule's test of one entry: equal to Q, or holding the constant and the key stem and one
// character longer or shorter than Q.
bool stops_walk(std::string_view e, std::string_view q, std::string_view constant, std::string_view stem) {
  if (e == q) return true;
  if (e.size() != q.size() + 1 && e.size() + 1 != q.size()) return false;
  return e.find(constant) != std::string_view::npos && e.find(stem) != std::string_view::npos;
}

// An entry's text as key part and name part, split at its last dot (no dot: all name).
struct Parts {
  std::string_view key;
  std::string_view name;
  explicit Parts(std::string_view e) {
    const size_t dot = e.rfind('.');
    name = dot == std::string_view::npos ? e : e.substr(dot + 1);
    key = dot == std::string_view::npos ? std::string_view() : e.substr(0, dot);
  }
};

// The key under which keyed_ files a whole text.
uint64_t whole_key(std::string_view e) {
  const Parts p(e);
  return keyed_key(e.size(), hash_of(p.name), p.key);
}

}  // namespace

void NameIndex::rebuild(List& names) {
  list_ = &names;
  nodes_.clear();
  alive_ = 0;
  keyed_.clear();
  by_name_.clear();
  key_lengths_built_ = false;
  by_key_length_.clear();
  longest_key_ = 0;
  longest_name_ = 0;
  key_chars_ = CharSet();
  name_chars_ = CharSet();
  names_.clear();
  name_hashes_.clear();
  name_ids_.clear();
  last_name_id_ = 0;
  trimmed_.clear();
  grams_built_ = false;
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
  const std::string_view e(*node->it);
  const Parts p(e);
  const size_t n = e.size();
  const uint64_t name_hash = hash_of(p.name);
  by_name_.add(name_key(n, name_hash), node);
  keyed_.add(keyed_key(n, name_hash, p.key), node);
  if (p.key.size() >= 2) {
    for (size_t o = 0; o <= 2; ++o) keyed_.add(keyed_key(n, name_hash, p.key.substr(o, p.key.size() - 2)), node);
  }
  if (key_lengths_built_) index_key_length(node);
  longest_key_ = std::max(longest_key_, p.key.size());
  longest_name_ = std::max(longest_name_, p.name.size());
  key_chars_.add(p.key);

  // A name part seen before files nothing more; consecutive entries mostly share theirs.
  if (!names_.empty() && names_[last_name_id_] == p.name) return;
  bool known = false;
  name_ids_.each(name_hash, [&](uint32_t id) {
    if (!known && names_[id] == p.name) {
      known = true;
      last_name_id_ = id;
    }
  });
  if (known) return;
  const uint32_t id = static_cast<uint32_t>(names_.size());
  names_.emplace_back(p.name);
  name_hashes_.push_back(name_hash);
  name_ids_.add(name_hash, id);
  last_name_id_ = id;
  name_chars_.add(p.name);
  const std::string_view name = p.name;
  const size_t length = name.size();
  if (length >= 1) {
    trimmed_.add(hash_of(name.substr(1)), id);
    trimmed_.add(hash_of(name.substr(0, length - 1)), id);
  }
  if (length >= 2) {
    trimmed_.add(hash_of(name.substr(2)), id);
    trimmed_.add(hash_of(name.substr(1, length - 2)), id);
    trimmed_.add(hash_of(name.substr(0, length - 2)), id);
  }
  if (grams_built_) index_grams(id);
}

void NameIndex::index_key_length(Node* node) {
  const std::string_view e(*node->it);
  by_key_length_.add(length_key(e.size(), Parts(e).key.size()), node);
}

void NameIndex::index_grams(uint32_t id) {
  const std::string& name = names_[id];
  for (size_t i = 0; i + 4 <= name.size(); ++i) {
    const uint32_t g = gram(name.data() + i);
    const uint32_t* last = grams_.newest(g);
    if (last == nullptr || *last != id) grams_.add(g, id);
  }
}

// The rule's walk over the whole list: for constants or keys the index does not cover.
NameIndex::Node* NameIndex::scan(std::string_view q, std::string_view constant, std::string_view stem) const {
  for (const Node& node : nodes_) {
    if (node.alive && stops_walk(*node.it, q, constant, stem)) return const_cast<Node*>(&node);
  }
  return nullptr;
}

// The first entry (in list order) at which the rule's walk stops, or null.
//
// With a constant N and a key K (stem K2) that hold no dot, an entry E = A.S (S after its last
// dot) other than Q stops the walk when |E| = |Q| +- 1 and E holds N and K2. N lies in A or in S:
//  - in A: then |A| >= |N| and every character of N occurs in some key part: found through
//    by_key_length_ (key parts are short lower-case paths, constants long and mostly upper-case);
//  - S == N: K2 lies in S (then every such entry qualifies) or in A, where |A| is |K2| (E one
//    shorter, A == K2) or |K2| + 2 (E one longer, K2 at offset 0, 1 or 2): found through keyed_;
//  - S holds N and more, K2 in A: then |A| >= |K2| leaves S one or two characters longer than N
//    (and E one longer than Q), N being S without one or two characters at its ends: found through
//    trimmed_;
//  - S holds N and more, K2 in S: only where every character of K2 occurs in some name part; such
//    names are found through the 4-grams of N, then tested one by one.
NameIndex::Node* NameIndex::first_match(std::string_view q, std::string_view constant, std::string_view stem) {
  if (constant.empty() || stem.empty() || constant.find('.') != std::string_view::npos ||
      stem.find('.') != std::string_view::npos)
    return scan(q, constant, stem);
  Node* best = nullptr;
  auto consider = [&](Node* node) {
    if (node->alive && (best == nullptr || node->seq < best->seq) && stops_walk(*node->it, q, constant, stem)) best = node;
  };
  // Q itself (its name part is the constant, which holds no dot).
  const uint64_t constant_hash = hash_of(constant);
  keyed_.each(keyed_key(q.size(), constant_hash, Parts(q).key), consider);

  const size_t lengths[2] = {q.size() - 1, q.size() + 1};
  const bool in_key_part = longest_key_ >= constant.size() && key_chars_.holds_all(constant);
  if (in_key_part && !key_lengths_built_) {
    for (Node& node : nodes_) {
      if (node.alive) index_key_length(&node);  // a removed entry's place in the list is gone
    }
    key_lengths_built_ = true;
  }
  for (const size_t n : lengths) {
    // The constant inside the key part.
    if (in_key_part) {
      for (size_t k = constant.size(); k <= longest_key_; ++k) by_key_length_.each(length_key(n, k), consider);
    }
    // The constant as the name part.
    if (constant.find(stem) != std::string_view::npos) {
      by_name_.each(name_key(n, constant_hash), consider);
    } else {
      keyed_.each(keyed_key(n, constant_hash, stem), consider);
    }
  }
  // Name parts that hold the constant and more (only where some name part is longer than it): the
  // names that are the constant and one or two characters more, and where the key stem may lie in
  // a name part, the names that have the constant's rarest 4-gram (none when one of its 4-grams
  // is in no name); among all for a shorter constant.
  auto consider_name = [&](uint32_t id) {
    const std::string& name = names_[id];
    if (name.size() <= constant.size() || name.find(constant) == std::string::npos) return;
    for (const size_t n : lengths) by_name_.each(name_key(n, name_hashes_[id]), consider);
  };
  if (longest_name_ <= constant.size()) return best;
  if (constant.size() < 4) {
    for (uint32_t id = 0; id < names_.size(); ++id) consider_name(id);
    return best;
  }
  trimmed_.each(constant_hash, consider_name);
  if (!name_chars_.holds_all(stem)) return best;
  if (!grams_built_) {
    for (uint32_t id = 0; id < names_.size(); ++id) index_grams(id);
    grams_built_ = true;
  }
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
  return best;
}

void NameIndex::reserve(List& names, size_t count) {
  if (list_ != &names || alive_ != names.size()) rebuild(names);
  keyed_.reserve(4 * count, 4 * count);
  by_name_.reserve(count / 4 + 1, count);
}

void NameIndex::add(List& names, std::string_view constant, std::string_view header_key) {
  // The index follows the list as this function leaves it; a list changed behind its back (or a
  // new list for the value) is indexed afresh.
  if (list_ != &names || alive_ != names.size()) rebuild(names);
  // Q is made in a buffer of the index's own: most registrations find their entry and keep nothing.
  std::string& q = scratch_;
  q.assign(header_key).append(1, '.').append(constant);
  const std::string_view stem = header_key.empty() ? std::string_view() : header_key.substr(0, header_key.size() - 1);
  Node* match = first_match(q, constant, stem);
  if (match == nullptr) {
    names.push_back(q);
    append_node(std::prev(names.end()));
    return;
  }
  std::string& e = *match->it;
  if (e == q || e.size() + 1 == q.size()) return;
  // One character longer: the shorter name takes its place, and later copies of it go (an
  // earlier copy would have ended the walk).
  keyed_.each(whole_key(q), [&](Node* copy) {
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
