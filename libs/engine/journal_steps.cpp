#include "engine/journal_steps.h"

#include <string_view>

namespace engine {

nlohmann::json recorded_script_steps(const Journal& journal, size_t first) {
  nlohmann::json steps = nlohmann::json::array();
  for (size_t i = first; i < journal.size(); ++i) {
    const JournalEntry& entry = journal[i];
    if (std::string_view(entry.id).starts_with("automate.")) continue;
    steps.push_back({{"command", entry.id}, {"params", entry.params}});
  }
  return steps;
}

}  // namespace engine
