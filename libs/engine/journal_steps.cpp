/*
 * Copies the replayable tail of the journal into script steps, leaving the journal itself
 * unchanged.
 */
#include "engine/journal_steps.h"

#include "engine/cmd/command_params.h"

namespace engine {

nlohmann::json recorded_script_steps(const Journal& journal, size_t first) {
  nlohmann::json steps = nlohmann::json::array();
  for (size_t i = first; i < journal.size(); ++i) {
    const JournalEntry& entry = journal[i];
    if (entry.nested || !is_recordable_command(entry.id)) continue;
    nlohmann::json step = {{"command", entry.id}, {"params", entry.params}};
    // Set only when true, so an ordinary step has no such key.
    if (entry.lost_password) step[kLostPasswordKey] = true;
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace engine
