#include "live_view.h"

#include "recorder/mrLostRecords.h"
#include "support/console_text.h"
#include "window/mrBaseWindow.h"

namespace record {

namespace {

std::string action_text(const mrAction* action) {
  if (const auto* window_action = dynamic_cast<const mrBaseWindow*>(action)) return window_action->get_action_string();
  if (const auto* lost = dynamic_cast<const mrLostRecords*>(action)) return "LOST: " + lost->get_text();
  return "(action)";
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

// Records add, amend or take back actions at the end of the list only, so the walk goes from the
// end back to the first action that is shown as it is: a record costs what it changed, not the
// length of the recording.
void LiveView::show_changes(const mrRecorder::action_list& actions) {
  if (!out_) return;
  const size_t count = actions.size();
  std::vector<std::pair<size_t, const mrAction*>> changed;  // from the end
  size_t i = count;
  for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
    --i;
    const mrAction* action = it->get();
    if (i < shown_.size() && shown_[i].first == action && shown_[i].second == action_text(action)) break;
    changed.emplace_back(i, action);
  }
  if (shown_.size() < count) shown_.resize(count);
  for (auto c = changed.rbegin(); c != changed.rend(); ++c) {
    const std::string text = action_text(c->second);
    const bool check = dynamic_cast<const mrCheckpoint*>(c->second) != nullptr;
    char number[16];
    std::snprintf(number, sizeof number, "%4zu  ", c->first + 1);
    // The window's text is UTF-8: shown whole on a console of any code page.
    vantrel::print_text(out_, std::string(number) + (check ? "check " : "") + text + window_of(c->second) + "\n");
    shown_[c->first] = {c->second, text};
  }
  for (size_t gone = count; gone < shown_.size(); ++gone) std::fprintf(out_, "%4zu  (removed)\n", gone + 1);
  shown_.resize(count);
  std::fflush(out_);
}

void LiveView::show_note(const std::string& note) {
  if (!out_) return;
  std::fprintf(out_, "      %s\n", note.c_str());
  std::fflush(out_);
}

}  // namespace record
