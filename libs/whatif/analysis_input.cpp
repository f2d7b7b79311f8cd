/*
 * Reduces labelled groups of cell values to labelled groups of numbers. Both public functions
 * share one loop and differ only in how they treat empty cells.
 */
#include "whatif/analysis_input.h"

#include <string_view>

namespace whatif {

namespace {

constexpr std::string_view kNonNumericInput = "Input range contains non-numeric data.";

core::Result<std::vector<LabelledNumbers>> labelled_numbers(std::span<const LabelledValues> groups,
                                                            bool skip_empty) {
  std::vector<LabelledNumbers> out;
  out.reserve(groups.size());
  for (const LabelledValues& group : groups) {
    LabelledNumbers numbers{group.label, {}};
    numbers.numbers.reserve(group.values.size());
    for (const core::Value& value : group.values) {
      // Has to come before the number test, which would refuse an empty value.
      if (value.is_empty() && skip_empty) continue;
      if (!value.is_number()) return core::fail(std::string(kNonNumericInput));
      numbers.numbers.push_back(value.as_number());
    }
    // A group left without numbers is still added, so the output keeps the count and order of the
    // input groups.
    out.push_back(std::move(numbers));
  }
  return out;
}

}  // namespace

core::Result<std::vector<LabelledNumbers>> labelled_input_numbers(std::span<const LabelledValues> groups) {
  return labelled_numbers(groups, false);
}

core::Result<std::vector<LabelledNumbers>> labelled_input_numbers_skip_empty(
    std::span<const LabelledValues> groups) {
  return labelled_numbers(groups, true);
}

}  // namespace whatif
