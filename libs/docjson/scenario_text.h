#pragma once

// The scenario list in its compact JSON form: no white space outside its
// strings, so that it stays short enough to be cut into the pieces of the
// hidden defined name that stores it.

#include <span>
#include <string>

#include "docjson/scenario.h"
#include "docjson/writer.h"

namespace docjson {

// {"name":…,"sheet":…,"changing":…,"values":[…],"comment":…}
void serialize_scenario(std::string& out, const Scenario& scenario);
// [scenario,scenario,…]; "[]" for none.
void serialize_scenario_list(std::string& out, std::span<const Scenario> scenarios);

}  // namespace docjson
