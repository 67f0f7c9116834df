// A note in the action list where records of the user's actions were lost: the module dropped
// them because the recorder host did not take them in time (it keeps the recorded application
// responsive rather than wait). The job carries it as a comment line at that place, so whoever
// replays the job knows that the user did more there than the job does.
#pragma once

#include <cstdint>
#include <string>

#include "recorder/mrAction.h"
#include "support/platform.h"

class VANTREL_API mrLostRecords : public mrAction {
 public:
  explicit mrLostRecords(uint32_t count) : mrAction(nullptr), m_count(count) {}

  // The comment line, "  // " and the text.
  void get_script(std::string& out) override;
  ~mrLostRecords() override;

  uint32_t get_count() const { return m_count; }
  // Losses noted one after another with no action between them are one note.
  void add(uint32_t count) { m_count += count; }
  // "2 records of the user's actions were lost here: the recorder did not take them in time"
  std::string get_text() const;

 private:
  uint32_t m_count;
};
