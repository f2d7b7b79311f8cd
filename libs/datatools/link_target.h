#pragma once

// What following a hyperlink may do: go to a place in the workbook, hand an
// http, https or mailto link to the system, or refuse. Network paths, local
// files and every other scheme are refused, so a link in a file cannot make
// the program open something on the user's machine or network.

#include <string>
#include <string_view>

namespace datatools {

struct LinkTarget {
  enum class Kind { Internal, External, Refused };
  Kind kind = Kind::Internal;
  // Internal and External: the target trimmed of white space; Refused: the
  // message shown to the user.
  std::string text;
};

// A character other than an ASCII letter, digit, "+", "-" or ".".
bool has_non_scheme_char(std::string_view text);

LinkTarget classify_link_target(std::string_view target);

}  // namespace datatools
