#pragma once

// The input ranges of the analysis tools read as labelled groups of numbers.

#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/value.h"

namespace whatif {

struct LabelledNumbers {
  std::string label;
  std::vector<double> numbers;
};
struct LabelledValues {
  std::string label;
  std::vector<core::Value> values;
};
// The numbers of each group; any value that is not a number refuses the
// whole list. The first twin refuses empty cells too, the second skips them.
core::Result<std::vector<LabelledNumbers>> labelled_input_numbers(std::span<const LabelledValues> groups);
core::Result<std::vector<LabelledNumbers>> labelled_input_numbers_skip_empty(
    std::span<const LabelledValues> groups);

}  // namespace whatif
