// The naming rule as a plain walk over a value's list: what the indexed registration must give.
// Shared by the tests under Wine and the native fuzz driver.
#pragma once

#include <iterator>
#include <list>
#include <string>

inline void plain_walk_register(std::list<std::string>& names, const std::string& constant, const std::string& key) {
  const std::string q = key + "." + constant;
  const std::string stem = key.empty() ? key : key.substr(0, key.size() - 1);
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (*it == q) return;
    if (it->find(constant) != std::string::npos && it->find(stem) != std::string::npos) {
      if (it->size() == q.size() + 1) {
        *it = q;
        for (auto later = std::next(it); later != names.end();) later = *later == q ? names.erase(later) : std::next(later);
        return;
      }
      if (it->size() + 1 == q.size()) return;
    }
  }
  names.push_back(q);
}
