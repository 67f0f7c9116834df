#include "live_view.h"

#include "window/mrBaseWindow.h"

namespace record {

namespace {

std::string action_text(const mrAction* action) {
  const auto* window_action = dynamic_cast<const mrBaseWindow*>(action);
  return window_action ? window_action->get_action_string() : std::string("(action)");
}

std::string window_of(const mrAction* action) {
  const auto* window_action = dynamic_cast<const mrBaseWindow*>(action);
  if (!window_action || window_action->get_path().empty()) return std::string();
  const mrWindowInfo& w = window_action->get_path().front();
  std::string where = std::string("  [") + w.class_name;
  if (w.text[0]) where += std::string(" \"") + w.text + "\"";
  return where + "]";
}

}  // namespace

void LiveView::show_changes(const mrRecorder::action_list& actions) {
  if (!out_) return;
  size_t i = 0;
  for (const auto& action : actions) {
    const std::string text = action_text(action.get());
    const bool same = i < shown_.size() && shown_[i].first == action.get() && shown_[i].second == text;
    if (!same) {
      std::fprintf(out_, "%4zu  %s%s\n", i + 1, text.c_str(), window_of(action.get()).c_str());
      if (i < shown_.size())
        shown_[i] = {action.get(), text};
      else
        shown_.emplace_back(action.get(), text);
    }
    ++i;
  }
  if (i < shown_.size()) {
    for (size_t gone = i; gone < shown_.size(); ++gone) std::fprintf(out_, "%4zu  (removed)\n", gone + 1);
    shown_.resize(i);
  }
  std::fflush(out_);
}

}  // namespace record
