#pragma once

// One step more or fewer decimal places in one section of a number-format
// code, for the increase and decrease decimal commands. Those split a code
// at every ";", step each section and join them again; "General" they
// handle before.

#include <string>
#include <string_view>

namespace numfmt {

// A positive step adds a "0" after the last digit placeholder ("0", "#",
// "?"), with a "." first when the section has none; a step of 0 or below
// removes the last placeholder when it follows the "." (and the "." with it
// when nothing else is left after it). Quoted text and [brackets] are passed
// over, the scan stops at an exponent, and a section without placeholders
// comes back unchanged.
std::string step_section_decimals(std::string_view section, int step);

}  // namespace numfmt
