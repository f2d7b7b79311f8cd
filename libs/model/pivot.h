#pragma once

// Pivot table definitions as a sheet holds them. Computing and writing the
// report belongs to the pivot code. Source columns are named by header text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cell_ref.h"

namespace model {

enum class PivotLayout : uint8_t { Compact, Outline, Tabular };
enum class SortOrder : uint8_t { Asc, Desc, None };
enum class DateGroup : uint8_t { None, Years, Quarters, Months, Days };
enum class AggFunc : uint8_t {
  Sum,
  Count,
  Average,
  Max,
  Min,
  Product,
  CountNumbers,
  StdDev,
  StdDevP,
  Var,
  VarP
};
enum class ShowAs : uint8_t {
  Normal,
  PercentOfGrandTotal,
  PercentOfColumnTotal,
  PercentOfRowTotal,
  RunningTotal,
  Rank,
};

struct PivotField {
  std::string source_col;
  SortOrder sort = SortOrder::Asc;
  DateGroup date_group = DateGroup::None;
  std::vector<std::string> collapsed_items;
  friend bool operator==(const PivotField&, const PivotField&) = default;
};

struct PivotValue {
  std::string source_col;
  AggFunc func = AggFunc::Sum;
  std::string name;  // caption of the value field
  ShowAs show_as = ShowAs::Normal;
  std::optional<std::string> number_format;
  friend bool operator==(const PivotValue&, const PivotValue&) = default;
};

struct PivotFilter {
  std::string source_col;
  std::optional<std::vector<std::string>> selected;
  friend bool operator==(const PivotFilter&, const PivotFilter&) = default;
};

struct PivotCalcField {
  std::string name;
  std::string formula;
  friend bool operator==(const PivotCalcField&, const PivotCalcField&) = default;
};

struct PivotTable {
  uint32_t id = 0;
  std::string name = "PivotTable1";
  std::string source;    // reference text of the source range
  core::CellRef anchor;  // top-left cell of the report
  std::vector<PivotField> rows;
  std::vector<PivotField> columns;
  std::vector<PivotValue> values;
  std::vector<PivotFilter> filters;
  PivotLayout layout = PivotLayout::Compact;
  bool grand_totals_rows = true;
  bool grand_totals_cols = true;
  bool subtotals = true;
  bool subtotals_top = true;
  std::string style = "PivotStyleLight16";
  bool show_headers = true;
  std::optional<core::RangeRef> last_range;  // where the report was last written
  std::vector<PivotCalcField> calculated_fields;
  bool values_on_rows = false;
  std::optional<uint64_t> values_position;  // among the row or column fields
  friend bool operator==(const PivotTable&, const PivotTable&) = default;
};

PivotTable pivot_table_default();

}  // namespace model
