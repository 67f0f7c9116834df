// Window names as a recorded job writes them. The recorder trims the module name and filters the
// class name before it writes a declaration (src/window: trim_module_name, filter_class_name);
// the finders compare a candidate window's names after the same trimming, so that the module
// "demo" finds demoG.exe and the class "AfxWnd" finds AfxWnd140d. The player carries its own copy
// (it must not load the hook module into a script host); tests/player checks both agree.
#pragma once

#include <string>

namespace player {

// "appG.exe" -> "app", "tool.exe" -> "tool"; a name starting with "." is left alone.
inline std::string trim_module_name(const std::string& file_name) {
  std::string name = file_name;
  const size_t dot = name.find('.');
  if (dot != std::string::npos && dot != 0) {
    name.erase(dot);
    if (!name.empty() && (name.back() == 'G' || name.back() == 'g')) name.pop_back();
  }
  return name;
}

// "Afx:400000:8:..." -> "Afx", "AfxWnd140d" -> "AfxWnd", "#32770" stays.
inline std::string filter_class_name(const std::string& class_name) {
  std::string name = class_name;
  const size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(colon);
  if (!name.empty() && (name.back() == 'd' || name.back() == 'D')) name.pop_back();
  if (name == "#32770") return name;
  while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
  return name;
}

}  // namespace player
