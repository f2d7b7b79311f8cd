#pragma once

// How the conditional formats of a sheet change the look of one cell. The
// grid and the page renderer call eval_conditional_formats for every cell
// they draw, with one CfEvalCache per sheet and drawing pass: statistics that
// need a rule's whole range (ranks, averages, duplicates, thresholds) are
// computed the first time a cell of the pass needs them. Evaluation only
// reads the workbook.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cf/month_offset.h"
#include "core/cell_ref.h"
#include "model/color.h"
#include "model/rules.h"
#include "model/style.h"

namespace model {
struct Workbook;
}

namespace cf {

struct CfDataBar {
  float length = 0;  // fraction of the cell width, 0..1
  model::Rgb color;
  bool gradient = false;
};

struct CfIcon {
  std::string set;     // the icon set name as the rule stores it, e.g. "3Arrows"
  uint32_t index = 0;  // 0 for the lowest values
};

// The conditional formatting of one cell.
struct CellConditionalFormat {
  std::optional<model::Style> style;  // merged from the matching style rules
  std::optional<model::Rgb> scale_color;
  std::optional<CfDataBar> data_bar;
  std::optional<CfIcon> icon;
  bool hide_value = false;  // the data bar or icon set taken hides the value text
};

// Lookup of lower-cased texts by std::string_view without building a string.
struct CfTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// Statistics over the cells of one rule. Only what the rule's kind reads is
// gathered: numbers, mean and deviation for ranks, averages and thresholds,
// text counts for duplicates. Gathering text counts for a colour scale over a
// million cells would cost a string per cell and read nothing.
struct CfRuleStats {
  std::vector<double> numbers;  // every Number among the cells, ascending
  std::unordered_map<std::string, uint32_t, CfTextHash, std::equal_to<>> counts;  // lower-cased text -> cells
  double mean = 0;
  double std_dev = 0;  // population standard deviation

  // The colour-scale points of a rule whose thresholds do not depend on the
  // cell (no formula threshold), resolved once for the pass.
  std::optional<std::vector<std::pair<double, model::Rgb>>> fixed_scale;
  // Likewise the resolved thresholds of an icon set, lowest one left out.
  std::optional<std::vector<double>> fixed_icon_thresholds;
};

// One sheet, one drawing pass: the key is the record's position in the
// sheet's list, so a cache is never shared between sheets or kept across a
// change of the workbook.
struct CfEvalCache {
  std::unordered_map<size_t, CfRuleStats> stats;
  // "Now" as a 1900-system serial in UTC for the date periods. Read from the
  // system clock on first need when unset, so one pass sees one day.
  std::optional<double> now;
  // Scratch list of the records covering the cell: (priority, position).
  std::vector<std::pair<uint32_t, size_t>> covering;
};

// The conditional formatting of the cell (row and col from 0), or none when no
// rule applies. A sheet index outside the workbook gives none.
std::optional<CellConditionalFormat> eval_conditional_formats(CfEvalCache& cache,
                                                              const model::Workbook& workbook, size_t sheet,
                                                              uint32_t row, uint32_t col);

// One threshold of a colour scale, data bar or icon set at the evaluated cell,
// over the rule's ascending numbers. A formula threshold that gives no number
// reads as 0.
double cf_threshold_value(const model::Workbook& workbook, size_t sheet, uint32_t row, uint32_t col,
                          std::span<const double> numbers, const model::CfValueKind& threshold);

// A rule formula written for the anchor cell, moved to the evaluated cell as a
// copied formula moves: relative parts follow, absolute parts stay, and a
// reference pushed off the sheet becomes #REF!. The result has no "=";
// text that does not parse comes back unchanged.
std::string shift_rule_formula(std::string_view formula, core::CellRef anchor, core::CellRef cell);

// The statistics of the record at `position` of the sheet's list, gathered
// from the cells of its ranges inside the used area (at most 2,000,000 cells
// per range).
CfRuleStats compute_cf_rule_stats(const model::Workbook& workbook, size_t sheet, size_t position);

}  // namespace cf
