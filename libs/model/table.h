#pragma once

// Tables, the sheet filter and slicers as plain records. Evaluating filters,
// hiding rows and drawing buttons belong to the commands and the grid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/cell_ref.h"
#include "model/color.h"
#include "model/drawing.h"
#include "model/style.h"

namespace model {

// One column filter, shared by tables and the sheet filter.
struct FilterCriterion {
  // Keep rows whose value text is in the list; `blanks` also keeps empty cells.
  struct Values {
    std::vector<std::string> values;
    bool blanks = false;
    friend bool operator==(const Values&, const Values&) = default;
  };
  // (operator text, value text)
  using Comparison = std::pair<std::string, std::string>;
  // One or two comparisons, joined by AND when `and_` is set, else by OR.
  struct Custom {
    Comparison a;
    std::optional<Comparison> b;
    bool and_ = false;  // "and" in documents
    friend bool operator==(const Custom&, const Custom&) = default;
  };
  // The top (or bottom) `count` items, or `count` percent.
  struct Top10 {
    bool bottom = false;
    bool percent = false;
    uint32_t count = 0;
    friend bool operator==(const Top10&, const Top10&) = default;
  };
  // Above the average when `above`, below it otherwise.
  struct AboveAverage {
    bool above = true;
    friend bool operator==(const AboveAverage&, const AboveAverage&) = default;
  };
  struct FillColor {
    Color color;
    friend bool operator==(const FillColor&, const FillColor&) = default;
  };
  struct FontColor {
    Color color;
    friend bool operator==(const FontColor&, const FontColor&) = default;
  };
  // Cells showing this icon of an icon set.
  struct Icon {
    std::string set;
    std::optional<uint32_t> id;
    friend bool operator==(const Icon&, const Icon&) = default;
  };

  std::variant<Values, Custom, Top10, AboveAverage, FillColor, FontColor, Icon> form;

  friend bool operator==(const FilterCriterion&, const FilterCriterion&) = default;
};

// (column index counted from the first column of the filtered range, criterion)
using ColumnFilter = std::pair<uint32_t, FilterCriterion>;

enum class TotalsFunction : uint8_t { None, Average, Count, CountNums, Max, Min, Sum, StdDev, Var, Custom };

// XML-map binding of a column, kept from the workbook file.
struct XmlColumnPr {
  uint32_t map_id = 0;
  std::string xpath;
  std::string data_type;
  bool denormalized = false;
  friend bool operator==(const XmlColumnPr&, const XmlColumnPr&) = default;
};

struct TableColumn {
  std::string name;  // the header text
  TotalsFunction totals = TotalsFunction::None;
  std::optional<std::string> totals_label;
  std::optional<std::string> formula;  // calculated-column formula
  std::optional<std::string> unique_name;
  std::optional<XmlColumnPr> xml;
  // The field of the table's query that fills the column.
  std::optional<uint32_t> query_field_id;
  // The format new data cells of the column take.
  std::optional<Style> data_style;
  bool filter_button_hidden = false;
  friend bool operator==(const TableColumn&, const TableColumn&) = default;
};

struct Table {
  uint32_t id = 0;  // unique in the workbook
  std::string name;
  core::RangeRef range;  // header and totals rows included
  bool header_row = false;
  bool totals_row = false;
  std::vector<TableColumn> columns;  // one per column of `range`, left to right
  std::string style;
  bool banded_rows = false;
  bool banded_cols = false;
  bool first_col = false;
  bool last_col = false;
  bool filter_button = false;
  std::vector<ColumnFilter> filter;
  std::optional<std::string> table_type;
  std::optional<uint32_t> connection_id;
  // The formats a new header row and new data cells take.
  std::optional<Style> header_style;
  std::optional<Style> data_style;
  friend bool operator==(const Table&, const Table&) = default;
};

// The sheet filter.
struct AutoFilter {
  core::RangeRef range;  // header row first
  std::vector<ColumnFilter> criteria;
  friend bool operator==(const AutoFilter&, const AutoFilter&) = default;
};

struct Slicer {
  uint32_t id = 0;
  std::string table;   // name of the table it filters
  std::string column;  // name of the table column it filters
  std::string caption;
  Anchor anchor;
  std::optional<std::vector<std::string>> selected;
  uint32_t columns = 0;  // button columns
  friend bool operator==(const Slicer&, const Slicer&) = default;
};

// Position in `columns` of the first column named `name`, ASCII case folded.
std::optional<size_t> table_column_index(const Table& table, std::string_view name);

// The data rows (without header and totals rows); none when none remain.
std::optional<core::RangeRef> table_data_range(const Table& table);

// What a filter over the table covers: the header and data rows. The totals
// row sums what the filter shows and is never filtered itself.
core::RangeRef table_filter_range(const Table& table);

}  // namespace model
