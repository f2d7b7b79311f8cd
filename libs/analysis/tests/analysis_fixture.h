#pragma once

// Workbooks of numbers for the analysis tools' tests, and readers of the
// reports they give.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/sheet_function.h"
#include "analysis/tool_report.h"
#include "core/cell_ref.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace analysis_testing {

// A blank cell in a column is written as NaN.
inline const double kBlank = std::nan("");

inline model::Workbook book() { return model::new_workbook_model(); }

inline void put_value(model::Workbook& wb, std::string_view a1, core::Value v) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), c.row, c.col,
                        model::Cell{std::move(v), nullptr, 0});
}

// The numbers down from the top cell; NaN leaves a blank.
inline void put_column(model::Workbook& wb, std::string_view top, const std::vector<double>& xs) {
  const core::CellRef c = *core::parse_cell_ref(top);
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (size_t i = 0; i < xs.size(); ++i)
    if (!std::isnan(xs[i]))
      model::sheet_set_cell(sheet, c.row + uint32_t(i), c.col,
                            model::Cell{core::Value::number(xs[i]), nullptr, 0});
}

inline std::vector<double> normal_sample(uint32_t seed, size_t n, double mean = 0, double sd = 1) {
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> dist(mean, sd);
  std::vector<double> out(n);
  for (double& x : out) x = dist(gen);
  return out;
}

// The report cell as a number; fails the test for anything else.
inline double num_at(const analysis::ToolReport& r, uint32_t row, uint32_t col) {
  const core::Value v = r.at(row, col);
  EXPECT_TRUE(v.is_number()) << "(" << row << ", " << col << ") holds kind " << int(v.kind());
  return v.is_number() ? v.as_number() : std::nan("");
}
inline std::string text_at(const analysis::ToolReport& r, uint32_t row, uint32_t col) {
  const core::Value v = r.at(row, col);
  return v.is_text() ? std::string(v.as_text()) : std::string();
}
inline bool error_at(const analysis::ToolReport& r, uint32_t row, uint32_t col, core::CellError e) {
  const core::Value v = r.at(row, col);
  return v.is_error() && v.as_error() == e;
}

// A worksheet function over lists of numbers (as arrays) and plain numbers.
inline double sheet_fn(std::string_view name, std::initializer_list<std::vector<double>> lists,
                       std::initializer_list<double> numbers = {}) {
  std::vector<core::Value> args;
  for (const std::vector<double>& list : lists) {
    std::vector<core::Value> items;
    for (double x : list) items.push_back(core::Value::number(x));
    args.push_back(core::Value::array(core::array_column(std::move(items))));
  }
  for (double x : numbers) args.push_back(core::Value::number(x));
  const core::Value v = analysis::call_sheet_function(name, args);
  EXPECT_TRUE(v.is_number()) << name;
  return v.is_number() ? v.as_number() : std::nan("");
}

// Relative agreement, absolute near zero.
inline void expect_close(double got, double want, double tolerance, const std::string& what) {
  const double scale = std::max(1.0, std::fabs(want));
  EXPECT_LE(std::fabs(got - want), tolerance * scale) << what << ": got " << got << ", want " << want;
}

}  // namespace analysis_testing
