// Which windows answer an identification query: the grid, the ribbon customisation widget and the
// CAD view say what they are when asked with their registered message, and the hooks would
// otherwise ask every window on every message (each such send pays the hook price again). A yes
// is remembered for the window's lifetime (forgotten at WM_NCDESTROY); a no only for a second,
// because an application may subclass a control into a grid after it was created.
#pragma once

#include <windows.h>

#include <cstdint>
#include <unordered_map>

namespace vantrel {

class IdentCache {
 public:
  // Asks `query` of `window` (wParam `wParam`, lParam 0) unless a remembered answer is still good;
  // true when the window answers `expected`. One cache serves one question.
  bool answers(HWND window, UINT query, LRESULT expected, WPARAM wParam = 0);
  void forget(HWND window) { m_known.erase(window); }
  void clear() { m_known.clear(); }

 private:
  struct Entry {
    bool yes;
    DWORD asked_at;
  };
  std::unordered_map<HWND, Entry> m_known;
};

}  // namespace vantrel
