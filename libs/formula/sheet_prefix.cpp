/*
 * Cuts reference text at its last exclamation mark: the sheet name comes back as an owned,
 * unquoted string, while the reference stays a view, so the caller's text must outlive the result.
 */
#include "formula/sheet_prefix.h"

namespace formula {

SheetPrefixSplit split_sheet_prefix(std::string_view text) {
  size_t bang = text.rfind('!');
  if (bang == std::string_view::npos) return {std::nullopt, text};
  std::string_view name = text.substr(0, bang);
  while (!name.empty() && name.front() == '\'') name.remove_prefix(1);
  while (!name.empty() && name.back() == '\'') name.remove_suffix(1);
  std::string unquoted;
  unquoted.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    unquoted.push_back(name[i]);
    if (name[i] == '\'' && i + 1 < name.size() && name[i + 1] == '\'') ++i;
  }
  return {std::move(unquoted), text.substr(bang + 1)};
}

}  // namespace formula
