#pragma once

// The list of a field's collapsed item labels, changed by labels compared
// with ASCII letter case ignored. Both changes take time linear in the two
// lists: a field may have a hundred thousand items.

#include <span>
#include <string>
#include <vector>

namespace pivot {

// Appends each label the list does not hold yet, in the order given.
void add_collapsed_labels(std::vector<std::string>& collapsed, std::span<const std::string> labels);

// Removes from the list every label that is among `labels`.
void remove_collapsed_labels(std::vector<std::string>& collapsed, std::span<const std::string> labels);

}  // namespace pivot
