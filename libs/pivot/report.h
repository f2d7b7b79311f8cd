#pragma once

// A computed PivotTable report: the grid of cells the refresh writes into the
// sheet, what each grid row is, and the facts the PivotCharts read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/value.h"

namespace pivot {

// How the refresh draws a cell.
enum class CellRole : uint8_t {
  Vacant = 0,
  Header = 1,       // "Row Labels", "Column Labels", field names, value captions
  RowLabel = 2,     // row item label
  ColumnLabel = 3,  // column item label or column total heading
  Value = 4,
  Subtotal = 5,     // cell of a subtotal row
  GrandTotal = 6,   // cell of a grand total row
  Filter = 7,       // report filter cell
  Placeholder = 8,  // the text of a report without fields
};

enum class RowKind : uint8_t {
  Detail = 0,
  ItemHeader = 1,
  Filter = 2,
  FilterGap = 3,  // the blank row after the filters
  Header = 4,
  Subtotal = 6,
  GrandTotal = 7,
  Placeholder = 8,
};

struct ReportCell {
  std::optional<std::string> number_format;  // none: General
  core::Value value;                         // Empty for a vacant cell
  CellRole role = CellRole::Vacant;
  uint8_t indent = 0;
};

struct PivotReport {
  std::vector<std::vector<ReportCell>> rows;  // every row holds `width` cells
  std::vector<RowKind> row_kinds;
  std::vector<uint32_t> data_rows;  // grid rows of detail lines, when there are value fields
  std::vector<std::pair<uint32_t, std::string>> column_series;  // (grid column, series name)
  uint32_t has_row_area = 0;
  uint32_t label_column = 0;  // innermost row label column
  uint32_t filter_rows = 0;   // grid rows above the header rows
  uint32_t width = 0;
};

inline constexpr std::string_view kReportTooLarge = "The PivotTable report is too large.";
inline constexpr std::string_view kReportWontFit = "The PivotTable report will not fit on the sheet.";

// A grid holds at most this many rows and cells.
inline constexpr size_t kMaxReportRows = 1'048'576;
inline constexpr uint64_t kMaxReportCells = 2'000'000;

// Appends a row of vacant cells; fails once the grid is full.
core::Result<uint32_t> add_report_row(PivotReport& report, RowKind kind);
// Stores one cell; a position outside the grid is ignored.
void set_report_cell(PivotReport& report, uint32_t row, uint32_t col, core::Value value, CellRole role,
                     uint8_t indent = 0, std::optional<std::string> number_format = std::nullopt);

}  // namespace pivot
