#include "recorder/mrLostRecords.h"

#include "recorder/script_text.h"

mrLostRecords::~mrLostRecords() = default;

std::string mrLostRecords::get_text() const {
  if (m_count == 1) return "1 record of the user's actions was lost here: the recorder did not take it in time";
  return std::to_string(m_count) +
         " records of the user's actions were lost here: the recorder did not take them in time";
}

void mrLostRecords::get_script(std::string& out) { out = "  // " + vantrel::comment_text(get_text()); }
