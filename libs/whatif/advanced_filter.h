#pragma once

// Matching the records of a list against a criteria range: the criteria's
// labels name list columns, the conditions of one criteria row must all
// hold, and any one criteria row makes a record match. A criteria cell under
// a label that names no column may hold a formula, written for the first
// record, whose relative rows follow each record in turn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "core/wildcard_text.h"
#include "formula/expr.h"
#include "model/workbook.h"
#include "whatif/whatif_error.h"

namespace whatif {

inline constexpr uint64_t kMaxAdvancedFilterListCells = 50'000'000;
inline constexpr uint64_t kMaxAdvancedCriteriaRows = 10'000;
inline constexpr uint64_t kMaxAdvancedCriteriaCols = 1'024;

struct AdvancedFilterRanges {
  size_t list_sheet = 0;
  core::RangeRef list;  // first row: the labels
  size_t criteria_sheet = 0;
  core::RangeRef criteria;  // first row: the labels
};

// A text criterion taken apart once: its operator, its operand, and the
// forms the comparisons use.
struct TextCriterion {
  enum class Op : uint8_t { BeginsWith, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
  Op op = Op::BeginsWith;
  bool empty_operand = false;
  std::optional<double> number;             // the operand read as a number
  std::string lower;                        // the operand in lower case
  bool wildcards = false;                   // the operand holds "*" or "?"
  std::vector<core::WildcardItem> pattern;  // equal: the operand; begins with: the operand and "*"
};

struct AdvancedCriterion {
  bool computed = false;
  // A value criterion: the value and the list column it tests.
  core::Value value;
  uint32_t column = 0;
  TextCriterion text;
  // A computed criterion: its tree, with every part that is the same for
  // every record already evaluated, and its cell on the criteria sheet.
  std::shared_ptr<const formula::Expr> tree;
  uint32_t row = 0;
  uint32_t col = 0;
  bool varies = true;    // false: one verdict holds for every record
  bool verdict = false;  // that verdict
};

using AdvancedCriteriaRows = std::vector<std::vector<AdvancedCriterion>>;

// Checks the size limits, then reads the labels and builds every criterion.
WhatIfResult<AdvancedCriteriaRows> build_advanced_criteria(const model::Workbook& workbook,
                                                           const AdvancedFilterRanges& ranges);

bool advanced_filter_row_matches(const model::Workbook& workbook, const AdvancedFilterRanges& ranges,
                                 const AdvancedCriteriaRows& criteria, uint32_t row);

// One flag per data row, top to bottom: selected or not. With `unique`, a
// matching record equal (ignoring case) to an earlier selected one is not
// selected.
std::vector<uint8_t> advanced_filter_verdicts(const model::Workbook& workbook,
                                              const AdvancedFilterRanges& ranges,
                                              const AdvancedCriteriaRows& criteria, bool unique);

// The text a value criterion and a record key read from a list cell.
std::string advanced_filter_cell_text(const model::Workbook& workbook, const model::Sheet& sheet,
                                      uint32_t row, uint32_t col);

}  // namespace whatif
