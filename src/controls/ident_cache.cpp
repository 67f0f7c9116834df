#include "controls/ident_cache.h"

namespace vantrel {

namespace {
constexpr DWORD kNoLifetimeMs = 1000;
constexpr size_t kMaxEntries = 4096;
}  // namespace

bool IdentCache::answers(HWND window, UINT query, LRESULT expected, WPARAM wParam) {
  if (window == nullptr) return false;
  const DWORD now = GetTickCount();
  auto it = m_known.find(window);
  if (it != m_known.end()) {
    if (it->second.yes && IsWindow(window)) return true;
    if (!it->second.yes && now - it->second.asked_at < kNoLifetimeMs) return false;
  }
  DWORD_PTR answer = 0;
  const bool yes = SendMessageTimeoutA(window, query, wParam, 0, SMTO_ABORTIFHUNG, 1000, &answer) != 0 &&
                   static_cast<LRESULT>(answer) == expected;
  if (m_known.size() >= kMaxEntries) m_known.clear();
  m_known[window] = {yes, now};
  return yes;
}

}  // namespace vantrel
