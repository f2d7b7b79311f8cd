#pragma once

// The sheet part of a reference written as text, split off without parsing
// the reference itself.

#include <optional>
#include <string>
#include <string_view>

namespace formula {

struct SheetPrefixSplit {
  std::optional<std::string> sheet;  // none without a "!"
  std::string_view reference;        // the text after the last "!"
};
// 'My Sheet'!A1 gives My Sheet and A1; 'It''s'!B2 gives It's and B2. Every
// leading and trailing quote of the name goes, then each '' reads as '.
SheetPrefixSplit split_sheet_prefix(std::string_view text);

}  // namespace formula
