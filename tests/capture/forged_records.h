// Records that another local process can send to a recorder window: one well-formed record of
// every kind and shape (built from the layouts the protocol header gives), and the malformed
// table made from them. Used by the forger program that sends them and by the tests that count
// what came through.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "capture/protocol.h"

namespace capture_test {

struct Forged {
  uint64_t kind;
  std::vector<char> bytes;  // what lpData points to (at least `size` bytes)
  uint64_t size;            // cbData
  bool null_data;           // lpData null, cbData still `size`
  std::string label;
};

inline void put_u64(std::vector<char>& bytes, size_t offset, uint64_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

inline Forged forged(uint64_t kind, size_t size, HWND window, const std::string& label) {
  Forged f{kind, std::vector<char>(size, 0), size, false, label};
  const vantrel::RecordShape shape = vantrel::record_shape(kind, size);
  put_u64(f.bytes, shape.window_offset, reinterpret_cast<uintptr_t>(window));
  for (int i = 0; i < shape.text_count; ++i) std::memcpy(f.bytes.data() + shape.text_offsets[i], "ok", 2);
  if (kind == ftCAD_TREE && size == vantrel::kCadTreeChangeRecSize) {
    put_u64(f.bytes, 0, vantrel::kCadTreeChangeMarker);
  }
  if (kind == ftOPEN_SAVE_DIALOG && size == vantrel::kOpenSaveRecSize) {
    // The short form names a chosen file by an atom; without one it reports a closed dialog.
    put_u64(f.bytes, 0, vantrel::osCLOSED);
  }
  if (kind == ftTOOL_BAR) {
    const size_t items = (size - vantrel::kToolbarChainHeadSize) / vantrel::kToolbarItemSize;
    put_u64(f.bytes, vantrel::kToolbarChainCountOffset, items);
    for (size_t i = 0; i < items; ++i) {
      const size_t item = vantrel::kToolbarChainHeadSize + i * vantrel::kToolbarItemSize;
      put_u64(f.bytes, item, reinterpret_cast<uintptr_t>(window));
      std::memcpy(f.bytes.data() + item + vantrel::kToolbarItemWindowTextOffset, "ok", 2);
      std::memcpy(f.bytes.data() + item + vantrel::kToolbarItemTextOffset, "ok", 2);
    }
  }
  return f;
}

// Every size a record of `kind` may have, one or two of each shape.
inline std::vector<size_t> sizes_of(uint64_t kind) {
  if (kind == ftCAD_TREE) return {vantrel::kTreeRecSize, vantrel::kCadTreeChangeRecSize};
  if (kind == ftTOOL_BAR) {
    return {vantrel::kToolbarChainHeadSize + vantrel::kToolbarItemSize,
            vantrel::kToolbarChainHeadSize + 2 * vantrel::kToolbarItemSize};
  }
  for (size_t size = 1; size <= 1024; ++size) {
    if (vantrel::record_size_fits(kind, size)) return {size};
  }
  return {};
}

// One well-formed record of every kind and shape whose action window is `window`.
inline std::vector<Forged> well_formed_records(HWND window) {
  std::vector<Forged> out;
  for (uint64_t kind = vantrel::kFirstSlot; kind <= static_cast<uint64_t>(vantrel::kSlotCount); ++kind) {
    for (size_t size : sizes_of(kind)) {
      out.push_back(forged(kind, size, window, "kind " + std::to_string(kind) + " size " + std::to_string(size)));
    }
  }
  return out;
}

// The malformed table: every well-formed record cut at every 4-byte step (each field boundary
// lies on one), one byte longer, 64 KiB longer, with null data, with each text field lacking its
// zero; a chain whose count disagrees with its size; a short CAD tree record without its marker;
// unknown kinds.
inline std::vector<Forged> malformed_records(HWND window) {
  std::vector<Forged> out;
  for (const Forged& good : well_formed_records(window)) {
    for (size_t cut = 0; cut < good.size; cut += 4) {
      Forged f = good;
      f.size = cut;
      f.bytes.resize(cut == 0 ? 1 : cut);
      f.label = good.label + " cut to " + std::to_string(cut);
      out.push_back(f);
    }
    for (size_t extra : {size_t{1}, size_t{65536}}) {
      Forged f = good;
      f.size = good.size + extra;
      f.bytes.resize(f.size, 0);
      f.label = good.label + " plus " + std::to_string(extra);
      out.push_back(f);
    }
    Forged null_data = good;
    null_data.null_data = true;
    null_data.label = good.label + " null data";
    out.push_back(null_data);

    std::vector<size_t> texts;
    const vantrel::RecordShape shape = vantrel::record_shape(good.kind, good.size);
    for (int i = 0; i < shape.text_count; ++i) texts.push_back(shape.text_offsets[i]);
    if (good.kind == ftTOOL_BAR) {
      for (size_t item = vantrel::kToolbarChainHeadSize; item < good.size; item += vantrel::kToolbarItemSize) {
        texts.push_back(item + vantrel::kToolbarItemWindowTextOffset);
        texts.push_back(item + vantrel::kToolbarItemTextOffset);
      }
    }
    for (size_t offset : texts) {
      Forged f = good;
      std::memset(f.bytes.data() + offset, 'A', vantrel::kRecordTextSize);
      f.label = good.label + " text at " + std::to_string(offset) + " without its zero";
      out.push_back(f);
    }
  }
  const size_t one_item = vantrel::kToolbarChainHeadSize + vantrel::kToolbarItemSize;
  for (uint64_t count : {uint64_t{0}, uint64_t{2}, uint64_t{0x100000001}, ~uint64_t{0}}) {
    Forged f = forged(ftTOOL_BAR, one_item, window, "chain of one item counting " + std::to_string(count));
    put_u64(f.bytes, vantrel::kToolbarChainCountOffset, count);
    out.push_back(f);
  }
  Forged head_only = forged(ftTOOL_BAR, vantrel::kToolbarChainHeadSize, window, "chain head counting 1");
  put_u64(head_only.bytes, vantrel::kToolbarChainCountOffset, 1);
  out.push_back(head_only);
  Forged unmarked = forged(ftCAD_TREE, vantrel::kCadTreeChangeRecSize, window, "short CAD tree record without marker");
  put_u64(unmarked.bytes, 0, 1);
  out.push_back(unmarked);
  for (uint64_t kind : {uint64_t{0}, uint64_t{19}, uint64_t{0xFFFFFFFF}, uint64_t{0x100000001}, ~uint64_t{0}}) {
    Forged f = forged(ftWINDOW, vantrel::kWindowRecSize, window, "unknown kind " + std::to_string(kind));
    f.kind = kind;
    out.push_back(f);
  }
  return out;
}

}  // namespace capture_test
