#include "keys.h"

#include <vector>

#include "../src/support/key_notation.h"
#include "core.h"
#include "input.h"

namespace player {

void press_keys(HWND w, const std::string& line) {
  std::vector<vantrel::KeyStroke> strokes;
  std::string error;
  if (!vantrel::parse_keys(line, strokes, error)) fail("Keys: " + error + " in \"" + line + "\"");
  focus(w);
  for (size_t i = 0; i < strokes.size(); ++i) {
    const vantrel::KeyStroke& s = strokes[i];
    if (i > 0 && (!IsWindow(w) || !focus_is_in(w)))
      fail("Keys: the keyboard focus left " + describe(w) + " before key " + std::to_string(i + 1) + " of \"" + line +
           "\"");
    bool ctrl = (s.modifiers & vantrel::kmCTRL) != 0, alt = (s.modifiers & vantrel::kmALT) != 0;
    bool shift = (s.modifiers & vantrel::kmSHIFT) != 0;
    WORD vk = static_cast<WORD>(s.vk);
    if (vk == 0) {
      // A character: the key of this keyboard that types it, with the Shift (or AltGr) it needs,
      // so that a window reading key presses sees the key the user pressed.
      const SHORT scan = s.character <= 0xFFFF ? VkKeyScanW(static_cast<wchar_t>(s.character)) : -1;
      if (scan == -1 || LOBYTE(scan) == 0xFF) {
        if (ctrl || alt) fail("Keys: no key of this keyboard types \"" + vantrel::utf8_of(s.character) + "\"");
        type_text(w, vantrel::utf8_of(s.character));
        continue;
      }
      vk = LOBYTE(scan);
      shift = shift || (HIBYTE(scan) & 1) != 0;
      ctrl = ctrl || (HIBYTE(scan) & 2) != 0;
      alt = alt || (HIBYTE(scan) & 4) != 0;
    }
    key(w, vk, ctrl, shift, alt);
  }
}

}  // namespace player
