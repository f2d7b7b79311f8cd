#pragma once

// The items of a list written as text, as a list validation gives them.

#include <string>
#include <string_view>
#include <vector>

namespace datatools {

// The pieces between commas, each trimmed of Unicode white space; empty
// pieces are dropped. "Yes, No,,Maybe" gives Yes, No and Maybe.
std::vector<std::string> split_list_source(std::string_view source);

}  // namespace datatools
