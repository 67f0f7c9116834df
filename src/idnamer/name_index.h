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
#include <unordered_set>
#include <string>
#include <string_view>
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
  void add(List& names, std::string_view constant, std::string_view header_key);
  // Room for `count` more entries of mostly new texts, so that a known number of registrations
  // does not grow the tables step by step.
  void reserve(List& names, size_t count);

 private:
  struct CharSet {
    uint64_t bits[4] = {0, 0, 0, 0};
    void add(std::string_view text) {
      for (const char c : text) bits[static_cast<unsigned char>(c) >> 6] |= uint64_t{1} << (static_cast<unsigned char>(c) & 63);
    }
    // False when `text` has a character outside the set.
    bool holds_all(std::string_view text) const {
      for (const char c : text) {
        if ((bits[static_cast<unsigned char>(c) >> 6] & (uint64_t{1} << (static_cast<unsigned char>(c) & 63))) == 0) return false;
      }
      return true;
    }
  };
  struct Node {
    List::iterator it;
    uint64_t seq;  // list order
    bool alive;
  };

  // 64-bit keys to values, any number of values per key, nothing ever removed: one flat table of
  // distinct keys, each the head of a chain of links in one array, so that filing a value
  // allocates nothing but the arrays' amortised growth.
  template <typename T>
  class Postings {
   public:
    void clear() {
      slots_.clear();
      links_.clear();
      keys_ = 0;
    }
    // Room for `keys` distinct keys and `values` values without growing.
    void reserve(size_t keys, size_t values) {
      links_.reserve(links_.size() + values);
      if ((keys_ + keys) * 2 <= slots_.size()) return;
      size_t size = slots_.empty() ? 16 : slots_.size();
      while (size < (keys_ + keys) * 2) size *= 2;
      rehash(size);
    }
    void add(uint64_t key, T value) {
      if ((keys_ + 1) * 2 > slots_.size()) grow();
      Slot& slot = slots_[find(key)];
      if (slot.head == 0) {
        slot.key = key;
        ++keys_;
      }
      links_.push_back(Link{value, slot.head});
      slot.head = static_cast<uint32_t>(links_.size());
      ++slot.count;
    }
    // How many values the key has.
    uint32_t count(uint64_t key) const { return slots_.empty() ? 0 : slots_[find(key)].count; }
    // The value filed last under the key, or null.
    const T* newest(uint64_t key) const {
      if (slots_.empty()) return nullptr;
      const Slot& slot = slots_[find(key)];
      return slot.head == 0 ? nullptr : &links_[slot.head - 1].value;
    }
    // Calls f with every value of the key, the newest first.
    template <typename F>
    void each(uint64_t key, F&& f) const {
      if (slots_.empty()) return;
      for (uint32_t l = slots_[find(key)].head; l != 0; l = links_[l - 1].next) f(links_[l - 1].value);
    }

   private:
    struct Slot {
      uint64_t key;
      uint32_t head;  // 1-based index into links_; 0: an empty slot
      uint32_t count;
    };
    struct Link {
      T value;
      uint32_t next;  // 1-based; 0 ends the chain
    };
    static size_t spread(uint64_t key) {
      key ^= key >> 33;
      key *= 0xFF51AFD7ED558CCDULL;
      key ^= key >> 33;
      return static_cast<size_t>(key);
    }
    // The key's slot, or the empty slot where it would go.
    size_t find(uint64_t key) const {
      const size_t mask = slots_.size() - 1;
      size_t i = spread(key) & mask;
      while (slots_[i].head != 0 && slots_[i].key != key) i = (i + 1) & mask;
      return i;
    }
    void grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }
    void rehash(size_t size) {
      std::vector<Slot> old(size, Slot{0, 0, 0});
      old.swap(slots_);
      for (const Slot& s : old) {
        if (s.head != 0) slots_[find(s.key)] = s;
      }
    }
    std::vector<Slot> slots_;
    std::vector<Link> links_;
    size_t keys_ = 0;
  };

  void rebuild(List& names);
  Node* append_node(List::iterator it);
  void index(Node* node);
  void index_key_length(Node* node);
  void index_grams(uint32_t id);
  Node* first_match(std::string_view q, std::string_view constant, std::string_view stem);
  Node* scan(std::string_view q, std::string_view constant, std::string_view stem) const;

  const List* list_ = nullptr;
  std::deque<Node> nodes_;
  size_t alive_ = 0;
  uint64_t next_seq_ = 0;
  // Keys filed under an entry's earlier text stay behind (an entry's text changes when a shorter
  // name replaces it, and entries are removed): every candidate is tested against the entry's
  // current text and whether it is still in the list.
  // (length, name part, key part or the key part without two characters) -> entries; the whole
  // key part makes it the index of whole texts too
  Postings<Node*> keyed_;
  // (length, name part) -> entries
  Postings<Node*> by_name_;
  // (length, key-part length) -> entries: for the rare constants that may lie in a key part;
  // built on first need
  bool key_lengths_built_ = false;
  Postings<Node*> by_key_length_;
  // The longest key part and name part ever filed: a constant longer than every key part cannot
  // lie in one, and no name part can hold a constant and more unless one is longer than it.
  size_t longest_key_ = 0;
  size_t longest_name_ = 0;
  // every character that occurs in some key part, and in some name part: a text with another
  // character lies in none (key parts are lower-case paths, constants mostly upper-case)
  CharSet key_chars_;
  CharSet name_chars_;
  // distinct name parts (by the hash of the name); the last one filed is checked first
  std::vector<std::string> names_;
  std::vector<uint64_t> name_hashes_;
  Postings<uint32_t> name_ids_;
  uint32_t last_name_id_ = 0;
  // each distinct name part without one or two characters at its ends -> name part ids
  Postings<uint32_t> trimmed_;
  std::string scratch_;  // the text being registered
  // 4-grams of the name parts -> name part ids; built on first need
  bool grams_built_ = false;
  Postings<uint32_t> grams_;
};

}  // namespace vantrel

// Files a product build has already looked at or read ahead (see idnamer/prefetch.h).
class mrSourceCache {
 public:
  virtual ~mrSourceCache() = default;
  // True when the cache knows whether `path` exists; `found` then tells.
  virtual bool known(const std::string& path, bool& found) = 0;
  // The text read ahead for `path`, moved out; false when there is none.
  virtual bool take(const std::string& path, std::string& text) = 0;
};

// The namer's lookup structures beside its public tables: the name index of each value, the set
// of header files already read in this build, and the registrations an open batch holds back.
struct mrNamerIndexes {
  std::unordered_map<int64_t, vantrel::NameIndex> names;
  std::unordered_set<std::string> processed;

  // One held-back registration: its constant and header key, as places in `pending_text`.
  struct Pending {
    uint32_t constant_at, constant_size, key_at, key_size;
  };
  int batch_depth = 0;
  std::unordered_map<int64_t, std::vector<Pending>> pending;  // by value, in registration order
  std::string pending_text;
  uint32_t last_key_at = 0, last_key_size = 0;  // consecutive registrations mostly share a key
  void drop_pending() {
    pending.clear();
    pending_text.clear();
    last_key_at = last_key_size = 0;
  }

  // The texts of the files being read, one per include depth, kept for the next file (a deque:
  // a deeper include adds one without moving those in use).
  std::deque<std::string> read_buffers;
  size_t read_depth = 0;

  // During a product build: what was read ahead.
  mrSourceCache* sources = nullptr;
};
