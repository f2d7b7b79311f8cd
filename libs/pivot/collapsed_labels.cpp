/*
 * Changes a list of labels by way of a set of lowercase forms, so each label costs one lookup
 * instead of a scan.
 */
#include "pivot/collapsed_labels.h"

#include <unordered_set>

#include "core/ascii.h"

namespace pivot {
namespace {

std::unordered_set<std::string> lowered_set(std::span<const std::string> labels) {
  std::unordered_set<std::string> set;
  set.reserve(labels.size());
  for (const std::string& label : labels) set.insert(core::ascii_to_lower(label));
  return set;
}

}  // namespace

void add_collapsed_labels(std::vector<std::string>& collapsed, std::span<const std::string> labels) {
  std::unordered_set<std::string> listed = lowered_set(collapsed);
  // The set grows along with the list, so repeats within the added labels are dropped too: "East"
  // and "EAST" added to an empty list leave "East" alone.
  for (const std::string& label : labels)
    if (listed.insert(core::ascii_to_lower(label)).second) collapsed.push_back(label);
}

void remove_collapsed_labels(std::vector<std::string>& collapsed, std::span<const std::string> labels) {
  const std::unordered_set<std::string> removed = lowered_set(labels);
  std::erase_if(collapsed, [&](const std::string& c) { return removed.contains(core::ascii_to_lower(c)); });
}

}  // namespace pivot
