#pragma once

// The steps of a script recorded from the action journal.

#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/journal.h"

namespace engine {

// The entries from index `first` (into the journal) to the end, in order,
// as {"command": id, "params": a copy of the parameters}, leaving out every
// command whose id begins with "automate." (the recording itself and other
// script commands) and every entry a command made by running another (the
// outer step runs it again). An index past the end gives an empty list.
// A step whose password the journal took out carries the key below, so a
// run stops there instead of running the command without it.
nlohmann::json recorded_script_steps(const Journal& journal, size_t first);

inline constexpr std::string_view kLostPasswordKey = "passwordRemoved";

}  // namespace engine
