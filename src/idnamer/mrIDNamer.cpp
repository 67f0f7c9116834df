// The namer's model and its queries. Nothing here needs Windows: the stored map's files, XML and
// archive are handled in mrResMap.cpp.
#include "idnamer/mrIDNamer.h"

#include <cstdio>

#include "idnamer/name_index.h"

// The key that header_key returns for any path not on drive p:, or for a p: path that has neither
// an "include" folder nor a ".dev" folder before it.
const std::string mrIDNamer::general_head = "general";

namespace {

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Library lookups try a name both as given and with this one character cut, so "dlgs" also finds a
// library keyed "dlg"; an empty string stays empty.
std::string without_last_char(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

// "%d" of a 64-bit value: its low 32 bits as a signed number.
std::string low32_decimal(int64_t v) {
  // The value is cut to its low 32 bits, then read as signed: 0x1FFFFFFFF keeps 0xFFFFFFFF and
  // prints "-1".
  return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))));
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------

mrDialogRes* mrLibraryRes::add_dialog(const std::string& dialog_name, uint32_t id) {
  auto dialog = std::make_unique<mrDialogRes>(dialog_name, *this);
  mrDialogRes* raw = dialog.get();
  // Assigning into the map destroys any dialog already under `id`, together with its controls.
  dialogs[id] = std::move(dialog);
  return raw;
}

// Headers are searched in key order, and the first match wins. A name defined in two headers of
// the library takes the value from the header whose key sorts first.
bool mrLibraryRes::find_constant(const std::string& constant_name, int64_t& value) const {
  for (const auto& entry : headers) {
    const auto found = entry.second->constants.find(constant_name);
    if (found != entry.second->constants.end()) {
      value = found->second;
      return true;
    }
  }
  return false;
}

void mrDialogRes::add_control(const std::string& control_name) {
  int64_t value = 0;
  if (library.find_constant(control_name, value)) {
    // Controls are keyed by value, so a second name with the same value replaces the first.
    controls[value] = control_name;
  } else {
    // Printed directly rather than through error(), so error_count does not change.
    std::printf("Error: dialog (%s), control id '%s' not found\n", name.c_str(), control_name.c_str());
  }
}

// ---- namer --------------------------------------------------------------------------------------

mrIDNamer::mrIDNamer() : indexes_(std::make_unique<mrNamerIndexes>()) { include_paths.push_back(std::string()); }

// clear_all resets the model; include_paths, lib_paths and the counters are left as they are.
mrIDNamer::~mrIDNamer() { clear_all(); }

void mrIDNamer::clear_all() {
  values.clear();
  processed_files.clear();
  indexes_->names.clear();
  indexes_->processed.clear();
  indexes_->drop_pending();
  // Each library's `headers` map holds raw pointers into `headers`, so the libraries are destroyed
  // before the headers they point to.
  libraries.clear();  // libraries first: they refer to headers
  headers.clear();
}

mrLibraryRes* mrIDNamer::add_lib(const std::string& name) {
  auto library = std::make_unique<mrLibraryRes>(name);
  mrLibraryRes* raw = library.get();
  // A library of the same name is replaced, and its dialogs are destroyed with it.
  libraries[name] = std::move(library);
  return raw;
}

mrHeader* mrIDNamer::add_header(mrLibraryRes* library, const std::string& key, const std::string& path) {
  // Only the first call for a key sets the header's path. A later file filed under "general" keeps
  // the first file's path, yet every call with a library links the header to it.
  auto& slot = headers[key];
  if (!slot) {
    slot = std::make_unique<mrHeader>();
    slot->name = key;
    slot->path = path;
  }
  if (library != nullptr) library->headers[key] = slot.get();
  return slot.get();
}

void mrIDNamer::register_name(const std::string& constant, int64_t value, const std::string& header_key) {
  mrNamerIndexes& x = *indexes_;
  if (x.batch_depth == 0) {
    // Outside a batch, the name goes straight into the value's index and into values[value].
    x.names[value].add(values[value], constant, header_key);
    return;
  }
  std::string& text = x.pending_text;
  // Inside a batch, names are stored as offsets into one growing text. The header key is appended
  // only when it differs from the last key appended, so a run of constants from one header shares
  // a single copy of the key.
  if (std::string_view(text).substr(x.last_key_at, x.last_key_size) != header_key) {
    x.last_key_at = static_cast<uint32_t>(text.size());
    x.last_key_size = static_cast<uint32_t>(header_key.size());
    text += header_key;
  }
  const auto constant_at = static_cast<uint32_t>(text.size());
  text += constant;
  x.pending[value].push_back({constant_at, static_cast<uint32_t>(constant.size()), x.last_key_at, x.last_key_size});
}

// Each value's index lives only while that value's names are filed: a product's values carry
// tens of thousands of names, and their indexes together took more memory than the model. A name
// registered later outside a batch indexes its value afresh (once; that index is kept until the
// value's names are filed in a batch again).
void mrIDNamer::file_pending_names() {
  // The string_views taken from pending_text stay valid for the whole loop, because nothing
  // appends to that text while it runs.
  mrNamerIndexes& x = *indexes_;
  const std::string_view text(x.pending_text);
  for (const auto& group : x.pending) {
    std::list<std::string>& list = values[group.first];
    // try_emplace reuses an index built earlier by a registration outside a batch, so names
    // already in values[value] are still seen by that index.
    const auto slot = x.names.try_emplace(group.first).first;
    vantrel::NameIndex& index = slot->second;
    index.reserve(list, group.second.size());
    for (const mrNamerIndexes::Pending& p : group.second) {
      index.add(list, text.substr(p.constant_at, p.constant_size), text.substr(p.key_at, p.key_size));
    }
    // The index is erased once its value is filed, so only one value's index exists at a time.
    x.names.erase(slot);
  }
  x.drop_pending();
}

mrIDNamer::SourcesInUse::SourcesInUse(mrIDNamer& namer, mrSourceCache& sources) : namer_(namer) {
  // While this object lives, read_source first asks `sources` for a file's text. After it is
  // destroyed, read_source reads from disk again.
  namer_.indexes_->sources = &sources;
}

mrIDNamer::SourcesInUse::~SourcesInUse() { namer_.indexes_->sources = nullptr; }

bool mrIDNamer::read_source(const std::string& path, std::string& text) {
  mrSourceCache* sources = indexes_->sources;
  if (sources != nullptr && sources->take(path, text)) return true;
  return read_text_file(path, text);
}

mrIDNamer::ReadBuffer::ReadBuffer(mrIDNamer& namer) : namer_(namer), text_(nullptr) {
  mrNamerIndexes& x = *namer_.indexes_;
  // Each include depth gets its own buffer. While process_line recurses into an included header,
  // that header's text goes to the next buffer and the including file's text stays intact.
  if (x.read_buffers.size() <= x.read_depth) x.read_buffers.emplace_back();
  text_ = &x.read_buffers[x.read_depth++];
}

mrIDNamer::ReadBuffer::~ReadBuffer() {
  mrNamerIndexes& x = *namer_.indexes_;
  --x.read_depth;
  // A very large file's buffer is not kept.
  if (text_->capacity() > (size_t{1} << 22)) std::string().swap(*text_);
}

mrIDNamer::NameBatch::NameBatch(mrIDNamer& namer) : namer_(namer) { ++namer_.indexes_->batch_depth; }

mrIDNamer::NameBatch::~NameBatch() {
  // Batches nest, and only the outermost one to close files the held-back names.
  if (--namer_.indexes_->batch_depth != 0) return;
  // A destructor must not throw, so a failure while filing is caught here.
  try {
    namer_.file_pending_names();
  } catch (...) {
    // Out of memory while filing: what could not be filed is dropped with the batch.
    namer_.indexes_->drop_pending();
  }
}

bool mrIDNamer::already_processed(const std::string& file) {
  // The set follows processed_files; a list changed from outside is taken over afresh.
  std::unordered_set<std::string>& seen = indexes_->processed;
  // When processed_files was changed directly, for example appended to or cleared, the sizes
  // differ and the set is rebuilt from the list.
  if (seen.size() != processed_files.size()) seen = std::unordered_set<std::string>(processed_files.begin(), processed_files.end());
  if (!seen.insert(file).second) return true;
  processed_files.push_back(file);
  return false;
}

void mrIDNamer::add_constant(const std::string& constant, int64_t value, mrHeader* header) {
  // register_name is called first. If the header already had the name, the map's value is
  // replaced, while the old registration stays in values.
  register_name(constant, value, header->name);
  header->constants[constant] = value;
}

void mrIDNamer::add_constant(const std::string& header_key, const std::string& constant, int64_t value) {
  // The header is created with an empty path and is not linked to any library.
  add_constant(constant, value, add_header(nullptr, header_key, std::string()));
}

int mrIDNamer::add_dynamic_control(const std::string& library, const std::string& dialog,
                                   const std::string& header_key, const std::string& control, int value) {
  const auto lib = libraries.find(library);
  if (lib == libraries.end()) return 0;
  mrLibraryRes& res = *lib->second;
  // The constant is registered even when the dialog lookup below fails and 0 is returned.
  add_constant(control, static_cast<int64_t>(value), add_header(&res, header_key, std::string()));
  int64_t dialog_value = 0;
  if (!res.find_constant(dialog, dialog_value)) return 0;
  // The dialog's value is looked up by its low 32 bits, the type of the dialogs map key.
  const auto found = res.dialogs.find(static_cast<uint32_t>(static_cast<uint64_t>(dialog_value)));
  if (found == res.dialogs.end()) return 0;
  found->second->add_control(control);
  return 1;
}

bool mrIDNamer::describes_module(const std::string& module) const {
  if (module.empty() || libraries.empty()) return true;
  const std::string name = lower_ascii(module);
  return libraries.count(name) != 0 || libraries.count(without_last_char(name)) != 0;
}

std::string mrIDNamer::get_definition(int64_t id, const std::string& prefix, uint32_t dialog_id,
                                      const std::string& library) const {
  if (dialog_id != 0) {
    const mrLibraryRes* lib = nullptr;
    const mrDialogRes* dialog = nullptr;
    const std::string name = lower_ascii(library);
    if (!name.empty()) {
      auto found = libraries.find(name);
      if (found == libraries.end()) found = libraries.find(without_last_char(name));
      if (found != libraries.end()) {
        lib = found->second.get();
        const auto d = lib->dialogs.find(dialog_id);
        if (d != lib->dialogs.end()) dialog = d->second.get();
      }
    }
    // This fallback runs only when no library matched the name. It then takes the first library,
    // in name order, that holds the dialog. If the named library is found but lacks the dialog,
    // the search falls through to the value lookup below.
    if (lib == nullptr) {
      for (const auto& entry : libraries) {
        const auto d = entry.second->dialogs.find(dialog_id);
        if (d != entry.second->dialogs.end()) {
          lib = entry.second.get();
          dialog = d->second.get();
          break;
        }
      }
    }
    if (dialog != nullptr) {
      const auto control = dialog->controls.find(id);
      if (control != dialog->controls.end()) {
        // The result is "key.NAME" for the first header of the library, in key order, that defines
        // the control, else the bare name.
        for (const auto& header : lib->headers) {
          if (header.second->constants.count(control->second) != 0) return header.first + "." + control->second;
        }
        return control->second;
      }
    }
  }

  const auto names = values.find(id);
  // An unknown ID is returned as its low-32-bit signed decimal.
  if (names == values.end()) return low32_decimal(id);
  std::string result;
  for (const std::string& entry : names->second) {
    // Only names that start with `prefix` are joined; an empty prefix matches every name.
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    if (!result.empty()) result += " | ";
    result += entry;
  }
  // When no name has the prefix, all of the value's names are joined instead.
  if (result.empty()) {
    for (const std::string& entry : names->second) {
      if (!result.empty()) result += " | ";
      result += entry;
    }
  }
  return result;
}

// Reads like scanf's "%I64i": optional white space and sign, then 0x hexadecimal, leading-zero
// octal or decimal; digits accumulate modulo 2^64 as the C runtime does. 0 when nothing is read.
int64_t mrIDNamer::to_int(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  auto digit = [](char c, unsigned base) -> int {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return (d >= 0 && static_cast<unsigned>(d) < base) ? d : -1;
  };
  unsigned base = 10;
  // A leading 0 selects octal unless "0x" is followed by a hex digit. "0x1F" gives 31 and "017"
  // gives 15. "0x" alone reads the 0 in octal and stops at 'x', giving 0. "08" also gives 0, since
  // 8 is not an octal digit.
  if (i < n && text[i] == '0') {
    if (i + 2 < n && (text[i + 1] == 'x' || text[i + 1] == 'X') && digit(text[i + 2], 16) >= 0) {
      base = 16;
      i += 2;
    } else {
      base = 8;
    }
  }
  uint64_t v = 0;
  for (; i < n; ++i) {
    const int d = digit(text[i], base);
    if (d < 0) break;
    v = v * base + static_cast<unsigned>(d);
  }
  // Negation wraps in unsigned arithmetic, so "-5" becomes 2^64-5, which casts back to -5.
  if (negative) v = 0 - v;
  return static_cast<int64_t>(v);
}

bool mrIDNamer::declarations_in_blocks(size_t block_size, const std::function<bool(std::string_view)>& emit) const {
  std::string block = "var o=null;\r\n";
  block.reserve(block_size + 256);
  // Room for any int32 in "%d", such as "-2147483648" (11 characters and the terminator).
  char number[16];
  for (const auto& header : headers) {
    block.append("var ").append(header.first).append("=new Object(); o=").append(header.first).append(";\r\n");
    for (const auto& c : header.second->constants) {
      // This is the same low-32-bit signed value that low32_decimal gives.
      const int n = std::snprintf(number, sizeof number, "%d", static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(c.second))));
      block.append(" o.").append(c.first).append(1, '=').append(number, static_cast<size_t>(n)).append(";\r\n");
      // Size is checked only after each constant line. A block can therefore exceed block_size by
      // a header line and a constant line, and a header without constants waits for a later block.
      if (block.size() >= block_size) {
        if (!emit(block)) return false;
        block.clear();
      }
    }
  }
  // The last block is emitted only if something is left in it. Because the first block starts with
  // "var o=null;", the text is never empty.
  return block.empty() || emit(block);
}

std::string mrIDNamer::declarations_text() const {
  std::string text;
  // The lambda always returns true, so the result of declarations_in_blocks is ignored here.
  declarations_in_blocks(size_t{1} << 16, [&text](std::string_view block) {
    text.append(block);
    return true;
  });
  return text;
}

void mrIDNamer::warning(const std::string& message) {
  std::printf("Warning: %s\n", message.c_str());
  // Output is flushed at once, so messages keep their order with other output even if the run ends
  // abruptly.
  std::fflush(stdout);
  ++warning_count;
}

void mrIDNamer::error(const std::string& message) {
  std::printf("Error: %s\n", message.c_str());
  std::fflush(stdout);
  // error_count counts only calls to this method, not the control errors printed by add_control.
  ++error_count;
}
