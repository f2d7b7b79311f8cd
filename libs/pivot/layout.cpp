/*
 * Turns a report shape into a grid of cells. lay_out_report fixes the width first, then adds
 * filter rows, header rows and body rows from top to bottom, asking the value_cell callback for
 * what goes in the value columns. The body comes from LineWalker, which flattens the tree of row
 * items into an ordered list of lines, each with its label cells and item path. Rows are added
 * through add_report_row, which enforces the size caps, and cells are written through
 * set_report_cell, which needs the row to exist already.
 */
#include "pivot/layout.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/cell_ref.h"
#include "model/table.h"

namespace pivot {
namespace {

// Keeps the indent within its eight-bit type: a depth of 256 would otherwise wrap round to 0.
constexpr uint8_t kMaxLabelIndent = 250;

// The result is always engaged, whatever the format text is; labels of items that are not numeric
// skip this call and keep nullopt.
std::optional<std::string> shown_format(std::span<const std::string> formats, size_t source_index) {
  return std::string(pivot_value_format(formats, source_index));
}

// Walks the row tree depth first. path_ is the stack of items from the root to the current node,
// and lines_ collects the output. In values mode the value names take a level of their own at
// values_position; `below` is nullopt until the walk has passed that level and then holds the
// index of the value being listed. The shape is held by reference and must outlive the walker.
// run() moves the lines out, so a walker serves once.
class LineWalker {
 public:
  explicit LineWalker(const ReportShape& shape)
      : s_(shape),
        levels_(shape.rows->resolved.size()),
        compact_(shape.pivot->layout == model::PivotLayout::Compact),
        collapsed_(shape.rows->fields, shape.rows->tables),
        values_count_(shape.value_names.size()) {}

  std::vector<ReportLine> run() {
    if (s_.pivot->layout == model::PivotLayout::Tabular)
      walk_tabular(s_.row_tree, 0, 0, {}, std::nullopt);
    else
      walk(s_.row_tree, 0, 0, std::nullopt);
    const model::PivotTable& pivot = *s_.pivot;
    if (levels_ > 0) {
      // The totals of the columns form the bottom lines. With value names on the rows each value
      // gets its own line, so values Sum and Count end the report with "Total Sum" and "Total
      // Count".
      if (pivot.grand_totals_cols) {
        if (s_.values_mode) {
          for (size_t i = 0; i < values_count_; ++i) {
            ReportLine line = make_line(LineType::GrandTotal, true, false, i);
            line.path.clear();
            line.cells.push_back(text_cell(fmt::format("Total {}", s_.value_names[i]), 0, 0));
            lines_.push_back(std::move(line));
          }
        } else {
          ReportLine line = make_line(LineType::GrandTotal, true, false, std::nullopt);
          line.path.clear();
          line.cells.push_back(text_cell("Grand Total", 0, 0));
          lines_.push_back(std::move(line));
        }
      }
    } else if (!s_.values_mode) {
      // With neither row fields nor value names on the rows, a single unlabelled line with an
      // empty path carries the values.
      lines_.push_back(make_line(LineType::Detail, true, true, std::nullopt));
    }
    return std::move(lines_);
  }

 private:
  // True while the level of value names still lies deeper than this one. Such an item stands for
  // several values at once, so its own line can't show any and its subtotals need one line per
  // value.
  bool above_values(size_t level, const std::optional<size_t>& below) const {
    return s_.values_mode && !below && level < s_.values_position;
  }

  ReportLine make_line(LineType type, bool shows, bool leaf, std::optional<size_t> value) const {
    ReportLine line;
    line.type = type;
    line.shows_values = shows;
    line.leaf = leaf;
    // The path is copied as it stands now, so a subtotal line must be made before its item is
    // popped from path_.
    line.path = path_;
    if (value) {
      line.value_line = true;
      line.value_index = *value;
    }
    return line;
  }

  static LineCell text_cell(std::string text, uint32_t column, uint8_t indent) {
    return LineCell{core::Value::text(text), column, indent, std::nullopt};
  }

  LineCell item_cell(size_t level, uint32_t item, uint32_t column, uint8_t indent) const {
    const PivotItem& it = s_.rows->tables[level][item];
    LineCell cell{it.value, column, indent, std::nullopt};
    if (it.numeric) cell.number_format = shown_format(s_.formats, s_.rows->resolved[level].source_index);
    return cell;
  }

  std::string_view label(size_t level, uint32_t item) const { return s_.rows->tables[level][item].label; }

  // A collapsed item counts as a leaf although it has children, which keeps the walk from going
  // below it.
  bool is_leaf(const ItemNode& node, size_t level) const {
    return level + 1 >= levels_ || node.children.empty() || collapsed_(level, node.item);
  }

  // Compact layout keeps every label in column 0 and shows depth by indent; outline layout gives
  // each depth its own column and no indent.
  uint32_t depth_column(size_t depth) const { return compact_ ? 0 : uint32_t(depth); }
  uint8_t depth_indent(size_t depth) const {
    return compact_ ? uint8_t(std::min<size_t>(depth, kMaxLabelIndent)) : 0;
  }

  // `offset` is 0 above the value names and 1 below them, because the names take up one depth.
  // With fields Region and City and values_position 1, Region is at depth 0, the value names at 1
  // and City at 1 + 1 = 2.
  void walk(std::span<const ItemNode> nodes, size_t level, size_t offset, std::optional<size_t> below) {
    // value_step calls back into walk with this same level, so the test of `below` is what stops
    // endless recursion.
    if (s_.values_mode && !below && level == s_.values_position) {
      value_step(nodes, s_.values_position);
      return;
    }
    const model::PivotTable& pivot = *s_.pivot;
    const size_t depth = level + offset;
    const uint32_t column = depth_column(depth);
    const uint8_t indent = depth_indent(depth);
    for (const ItemNode& node : nodes) {
      path_.push_back(node.item);
      const LineCell cell = item_cell(level, node.item, column, indent);
      const bool above = above_values(level, below);
      if (is_leaf(node, level)) {
        if (above) {
          ReportLine line = make_line(LineType::ItemHeader, false, false, below);
          line.cells.push_back(cell);
          lines_.push_back(std::move(line));
          // No items follow, so each value gets a detail line. For an item collapsed at level 0
          // with values_position 2, compact layout indents the names by 1, right under the item,
          // while outline keeps them in column 2 with the other value names.
          value_step({}, compact_ ? level + 1 : s_.values_position);
        } else {
          // An item that ends above the last level, collapsed or childless, keeps the ItemHeader
          // type but still shows values and counts as a leaf.
          const bool last = level + 1 >= levels_;
          ReportLine line = make_line(last ? LineType::Detail : LineType::ItemHeader, true, true, below);
          line.cells.push_back(cell);
          lines_.push_back(std::move(line));
        }
      } else if (above) {
        ReportLine line = make_line(LineType::ItemHeader, false, false, below);
        line.cells.push_back(cell);
        lines_.push_back(std::move(line));
        walk(node.children, level + 1, offset, below);
        // These subtotals follow the children whatever subtotals_top says, since the item's single
        // header line has no room for one row per value.
        if (pivot.subtotals) {
          for (size_t i = 0; i < values_count_; ++i) {
            ReportLine sub = make_line(LineType::Subtotal, true, false, i);
            sub.cells.push_back(
                text_cell(fmt::format("{} {}", label(level, node.item), s_.value_names[i]), column, indent));
            lines_.push_back(std::move(sub));
          }
        }
      } else {
        // With subtotals_top the header line itself carries the subtotal; otherwise it stays
        // without values and a "Total" line follows the children.
        ReportLine line =
            make_line(LineType::ItemHeader, pivot.subtotals && pivot.subtotals_top, false, below);
        line.cells.push_back(cell);
        lines_.push_back(std::move(line));
        walk(node.children, level + 1, offset, below);
        if (pivot.subtotals && !pivot.subtotals_top) {
          ReportLine sub = make_line(LineType::Subtotal, true, false, below);
          sub.cells.push_back(text_cell(fmt::format("{} Total", label(level, node.item)), column, indent));
          lines_.push_back(std::move(sub));
        }
      }
      path_.pop_back();
    }
  }

  // Lists each value name at the given depth. When items remain below, the name is a header
  // without values and the whole subtree is repeated under it; when none remain, the name's own
  // line is the detail line.
  void value_step(std::span<const ItemNode> nodes, size_t depth) {
    for (size_t i = 0; i < values_count_; ++i) {
      const bool has_nodes = !nodes.empty();
      ReportLine line =
          make_line(has_nodes ? LineType::ItemHeader : LineType::Detail, !has_nodes, !has_nodes, i);
      line.cells.push_back(text_cell(s_.value_names[i], depth_column(depth), depth_indent(depth)));
      lines_.push_back(std::move(line));
      if (has_nodes) walk(nodes, s_.values_position, 1, i);
    }
  }

  // In tabular layout an item with children gets no line of its own. Its label cell travels down
  // in `inherited` and lands on the first line beneath it: North with Paris and Rome gives "North,
  // Paris" and then a line with Rome alone in the second column.
  void walk_tabular(std::span<const ItemNode> nodes, size_t level, size_t offset,
                    std::vector<LineCell> inherited, std::optional<size_t> below) {
    if (s_.values_mode && !below && level == s_.values_position) {
      value_step_tabular(nodes, s_.values_position, std::move(inherited));
      return;
    }
    const model::PivotTable& pivot = *s_.pivot;
    const uint32_t column = uint32_t(level + offset);
    bool first = true;
    for (const ItemNode& node : nodes) {
      path_.push_back(node.item);
      std::vector<LineCell> cells;
      // Only the first sibling takes the ancestors' labels; later ones leave those columns empty,
      // so a label isn't repeated.
      if (first) cells = std::move(inherited);
      first = false;
      cells.push_back(item_cell(level, node.item, column, 0));
      const bool above = above_values(level, below);
      if (is_leaf(node, level)) {
        if (above) {
          value_step_tabular({}, s_.values_position, std::move(cells));
        } else {
          ReportLine line = make_line(LineType::Detail, true, true, below);
          line.cells = std::move(cells);
          lines_.push_back(std::move(line));
        }
      } else {
        walk_tabular(node.children, level + 1, offset, std::move(cells), below);
        // Subtotals come after the children here in every case, because there is no header line
        // that could hold them; subtotals_top is not consulted.
        if (pivot.subtotals) {
          if (above) {
            for (size_t i = 0; i < values_count_; ++i) {
              ReportLine sub = make_line(LineType::Subtotal, true, false, i);
              sub.cells.push_back(
                  text_cell(fmt::format("{} {}", label(level, node.item), s_.value_names[i]), column, 0));
              lines_.push_back(std::move(sub));
            }
          } else {
            ReportLine sub = make_line(LineType::Subtotal, true, false, below);
            sub.cells.push_back(text_cell(fmt::format("{} Total", label(level, node.item)), column, 0));
            lines_.push_back(std::move(sub));
          }
        }
      }
      path_.pop_back();
    }
  }

  void value_step_tabular(std::span<const ItemNode> nodes, size_t depth, std::vector<LineCell> inherited) {
    for (size_t i = 0; i < values_count_; ++i) {
      std::vector<LineCell> cells;
      // The first value's line takes over the labels of the items above; the other values start
      // with just their own name.
      if (i == 0) cells = std::move(inherited);
      cells.push_back(text_cell(s_.value_names[i], uint32_t(depth), 0));
      if (!nodes.empty()) {
        walk_tabular(nodes, s_.values_position, 1, std::move(cells), i);
      } else {
        ReportLine line = make_line(LineType::Detail, true, true, i);
        line.cells = std::move(cells);
        lines_.push_back(std::move(line));
      }
    }
  }

  const ReportShape& s_;
  size_t levels_;
  bool compact_;
  CollapsedItems collapsed_;
  size_t values_count_;
  ItemPath path_;
  std::vector<ReportLine> lines_;
};

// The value names count as one more level when they are on the rows, so two row fields in values
// mode give 3.
size_t row_levels(const ReportShape& shape) {
  return shape.rows->resolved.size() + (shape.values_mode ? 1 : 0);
}

void row_header_cells(const ReportShape& shape, PivotReport& report, uint32_t row) {
  const model::PivotTable& pivot = *shape.pivot;
  if (row_levels(shape) == 0 || !pivot.show_headers) return;
  if (pivot.layout == model::PivotLayout::Compact) {
    set_report_cell(report, row, 0, core::Value::text("Row Labels"), CellRole::Header);
    return;
  }
  std::vector<std::string_view> names;
  for (const ResolvedPivotField& field : shape.rows->resolved) names.push_back(field.field->source_col);
  // "Values" goes where the names sit among the fields: Region and City with position 1 give
  // Region, Values, City. The clamp keeps the insertion point from passing the end.
  if (shape.values_mode)
    names.insert(names.begin() + std::ptrdiff_t(std::min(shape.values_position, names.size())), "Values");
  for (size_t c = 0; c < names.size(); ++c)
    set_report_cell(report, row, uint32_t(c), core::Value::text(names[c]), CellRole::Header);
}

core::Failure too_large() { return core::fail(std::string(kReportTooLarge)); }

}  // namespace

// Appends a row of report.width cells and returns its index. The width must be final before the
// first call, since existing rows are not resized later. The caps are checked before anything is
// allocated.
core::Result<uint32_t> add_report_row(PivotReport& report, RowKind kind) {
  // A width of 0 counts as 1, so that the cell cap still has an effect on such rows.
  const uint64_t width = std::max<uint64_t>(report.width, 1);
  if (report.rows.size() >= kMaxReportRows || (report.rows.size() + 1) * width > kMaxReportCells)
    return too_large();
  report.rows.emplace_back(report.width);
  report.row_kinds.push_back(kind);
  return uint32_t(report.rows.size() - 1);
}

// Replaces the whole cell, indent and format included, so the last write wins. A position outside
// the grid is ignored, which callers rely on when a caption has no column to go in.
void set_report_cell(PivotReport& report, uint32_t row, uint32_t col, core::Value value, CellRole role,
                     uint8_t indent, std::optional<std::string> number_format) {
  if (row >= report.rows.size() || col >= report.rows[row].size()) return;
  ReportCell& cell = report.rows[row][col];
  cell.value = std::move(value);
  cell.role = role;
  cell.indent = indent;
  cell.number_format = std::move(number_format);
}

std::vector<ReportLine> pivot_report_lines(const ReportShape& shape) { return LineWalker(shape).run(); }

// Column fields alone still reserve one label column, which gives the corner caption a place.
// Outside compact layout each row level takes a column, the level of value names included.
uint32_t row_label_width(const ReportShape& shape) {
  const size_t levels = row_levels(shape);
  if (levels == 0 && shape.columns->resolved.empty()) return 0;
  if (shape.pivot->layout == model::PivotLayout::Compact) return 1;
  return uint32_t(std::max<size_t>(levels, 1));
}

// Rows are added strictly in display order, since each new one goes at the end. On failure the
// report keeps the rows added so far.
core::Result<void> lay_out_report(const ReportShape& shape, ValueCellFn value_cell, PivotReport& report) {
  const model::PivotTable& pivot = *shape.pivot;
  const size_t levels = row_levels(shape);
  const size_t column_fields = shape.columns->resolved.size();
  const size_t values = shape.value_names.size();
  const uint32_t label_width = row_label_width(shape);
  // Filter rows write a name and its selection side by side, so filters need two columns even when
  // the body is narrower.
  report.width = uint32_t(std::max<uint64_t>(uint64_t(label_width) + shape.value_columns.size(),
                                             shape.report_filters.empty() ? 1 : 2));
  report.has_row_area = levels > 0 ? 1 : 0;
  report.label_column =
      pivot.layout == model::PivotLayout::Compact ? 0 : uint32_t(levels > 0 ? levels - 1 : 0);

  for (const auto& [name, shown] : shape.report_filters) {
    core::Result<uint32_t> row = add_report_row(report, RowKind::Filter);
    if (!row) return row.failure();
    set_report_cell(report, *row, 0, core::Value::text(name), CellRole::Filter);
    set_report_cell(report, *row, 1, core::Value::text(shown), CellRole::Filter);
  }
  if (!shape.report_filters.empty()) {
    if (core::Result<uint32_t> gap = add_report_row(report, RowKind::FilterGap); !gap) return gap.failure();
  }
  // Includes the gap row: two filters give 3, which is also the index of the first row after them.
  report.filter_rows = uint32_t(report.rows.size());

  if (shape.rows->resolved.empty() && column_fields == 0 && values == 0) {
    core::Result<uint32_t> row = add_report_row(report, RowKind::Placeholder);
    if (!row) return row.failure();
    set_report_cell(report, *row, 0,
                    core::Value::text(fmt::format("{} \xE2\x80\x94 choose fields", pivot.name)),
                    CellRole::Placeholder);
    return {};
  }

  if (column_fields > 0) {
    core::Result<uint32_t> first = add_report_row(report, RowKind::Header);
    if (!first) return first.failure();
    if (label_width > 0 && values == 1)
      set_report_cell(report, *first, 0, core::Value::text(shape.value_names[0]), CellRole::Header);
    // With no value columns label_width can lie just past the last column, and set_report_cell
    // then drops this caption.
    if (pivot.show_headers)
      set_report_cell(report, *first, label_width,
                      core::Value::text(pivot.layout == model::PivotLayout::Compact
                                            ? std::string_view("Column Labels")
                                            : std::string_view(shape.columns->resolved[0].field->source_col)),
                      CellRole::Header);
    // One row per column field, plus one for the value names when several values are spread over
    // the columns. Two fields and three values give 3 rows below the caption row. The count is at
    // least 1 here, so header_h is always set.
    const size_t more = column_fields + (values >= 2 && !shape.values_mode ? 1 : 0);
    uint32_t header_h = 0;
    for (size_t k = 0; k < more; ++k) {
      core::Result<uint32_t> row = add_report_row(report, RowKind::Header);
      if (!row) return row.failure();
      if (k == 0) header_h = *row;
    }
    for (size_t j = 0; j < shape.value_columns.size(); ++j) {
      const ValueColumn& column = shape.value_columns[j];
      const ColumnEntry& entry = shape.column_entries[column.entry];
      const uint32_t at = label_width + uint32_t(j);
      const bool named_value = values >= 2 && column.value.has_value();
      if (entry.kind == PivotColumnKind::GrandTotal) {
        set_report_cell(
            report, header_h, at,
            core::Value::text(named_value ? fmt::format("Total {}", shape.value_names[*column.value])
                                          : std::string("Grand Total")),
            CellRole::ColumnLabel);
      } else if (entry.kind == PivotColumnKind::Subtotal) {
        // A subtotal's path ends at the item it totals, so its label belongs in that item's header
        // row: a path of two items puts it in the second row, header_h + 1.
        const size_t k = entry.path.size();
        const std::string_view item = shape.columns->tables[k - 1][entry.path[k - 1]].label;
        set_report_cell(
            report, header_h + uint32_t(k - 1), at,
            core::Value::text(named_value ? fmt::format("{} {}", item, shape.value_names[*column.value])
                                          : fmt::format("{} Total", item)),
            CellRole::ColumnLabel);
      } else {
        const ColumnEntry* previous =
            j > 0 ? &shape.column_entries[shape.value_columns[j - 1].entry] : nullptr;
        for (size_t level = 0; level < entry.path.size() && level < column_fields; ++level) {
          // A label is written just where its group begins. The first column and one after a grand
          // total show all their labels; others are compared with the column to the left.
          bool show = !previous || previous->kind == PivotColumnKind::GrandTotal;
          if (!show) {
            const size_t common = std::min(previous->path.size(), level + 1);
            // The whole path down to this level is compared, not the item alone, so Q1 under 2024
            // is shown again after Q1 under 2023. Testing the length first keeps std::equal from
            // reading past a shorter path.
            show = common < level + 1 ||
                   !std::equal(entry.path.begin(), entry.path.begin() + std::ptrdiff_t(level + 1),
                               previous->path.begin());
          }
          if (!show) continue;
          const PivotItem& item = shape.columns->tables[level][entry.path[level]];
          std::optional<std::string> format;
          if (item.numeric) format = shown_format(shape.formats, shape.columns->resolved[level].source_index);
          set_report_cell(report, header_h + uint32_t(level), at, item.value, CellRole::ColumnLabel, 0,
                          std::move(format));
        }
        if (named_value)
          set_report_cell(report, header_h + uint32_t(column_fields), at,
                          core::Value::text(shape.value_names[*column.value]), CellRole::ColumnLabel);
      }
    }
    // The row field names go in the last header row, directly above the body.
    row_header_cells(shape, report, uint32_t(report.rows.size() - 1));
  } else {
    core::Result<uint32_t> row = add_report_row(report, RowKind::Header);
    if (!row) return row.failure();
    row_header_cells(shape, report, *row);
    for (size_t j = 0; j < shape.value_columns.size(); ++j) {
      const ValueColumn& column = shape.value_columns[j];
      // Columns tied to one value carry its name. In values mode the names are on the rows
      // instead, so a column without a value is headed "Total".
      if (column.value)
        set_report_cell(report, *row, label_width + uint32_t(j),
                        core::Value::text(shape.value_names[*column.value]), CellRole::Header);
      else if (shape.values_mode)
        set_report_cell(report, *row, label_width + uint32_t(j), core::Value::text("Total"),
                        CellRole::Header);
    }
  }

  const std::vector<ReportLine> lines = pivot_report_lines(shape);
  for (const ReportLine& line : lines) {
    RowKind kind = RowKind::Detail;
    CellRole label_role = CellRole::RowLabel;
    CellRole value_role = CellRole::Value;
    switch (line.type) {
      case LineType::Detail:
        break;
      case LineType::ItemHeader:
        kind = RowKind::ItemHeader;
        break;
      case LineType::Subtotal:
        kind = RowKind::Subtotal;
        label_role = value_role = CellRole::Subtotal;
        break;
      case LineType::GrandTotal:
        kind = RowKind::GrandTotal;
        label_role = value_role = CellRole::GrandTotal;
        break;
    }
    core::Result<uint32_t> row = add_report_row(report, kind);
    if (!row) return row.failure();
    for (const LineCell& cell : line.cells)
      set_report_cell(report, *row, cell.column, cell.value, label_role, cell.indent, cell.number_format);
    if (line.shows_values) {
      for (size_t j = 0; j < shape.value_columns.size(); ++j) {
        ReportCell cell = value_cell(line, j);
        // Empty results leave the cell as the new row made it, without the value role or a number
        // format.
        if (cell.value.is_empty()) continue;
        set_report_cell(report, *row, label_width + uint32_t(j), std::move(cell.value), value_role, 0,
                        std::move(cell.number_format));
      }
    }
    // Leaf lines alone count as data rows, so subtotals, grand totals and headers of expanded
    // items stay out, while a collapsed item that shows its values is included.
    if (line.leaf && values > 0) report.data_rows.push_back(*row);
  }
  return {};
}

}  // namespace pivot
