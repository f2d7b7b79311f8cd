#pragma once

// Evaluate Formula: a formula's references, operations and calls evaluated
// one by one, innermost and last first.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "formula/expr.h"
#include "model/workbook.h"

namespace analysis {

// The most steps one evaluation shows.
inline constexpr size_t kMaxEvaluationSteps = 200;

// {"expression", "value"} per step: every reference, binary operation and
// call of the tree in reverse walk order (at most the last `max_steps` of the
// walk), each evaluated as a formula at (sheet, row, col).
std::vector<nlohmann::json> evaluation_steps(const model::Workbook& wb, size_t sheet, uint32_t row,
                                             uint32_t col, const formula::Expr& tree,
                                             size_t max_steps = kMaxEvaluationSteps);

}  // namespace analysis
