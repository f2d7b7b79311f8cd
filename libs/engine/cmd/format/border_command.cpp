/*
 * Draws or removes borders by working out, for each cell, a new style index from its old index and
 * its place in the range. The command handler turns the JSON into a BorderRequest and a list of
 * ranges, run_edit_borders wraps the work in one edit, and borders_body walks the cells. One
 * BorderMemo serves the whole run, so a style already worked out for one range is reused in the
 * next. The preset "none" also reaches one cell beyond each side of a range.
 */
#include "engine/cmd/format/border_command.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/cmd/format/format_params.h"
#include "engine/cmd/format/style_edits.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace engine {
namespace {

constexpr std::string_view kBorders = "home.borders";
using core::kLastRow;
using core::kLastCol;

// One preset edit per distinct (old style, place in the range): a range of a
// million cells in a few styles interns a few styles.
class BorderMemo {
 public:
  // The memo keeps references to both arguments, so the style table and the request must outlive
  // it. In borders_body it is a local that ends before either of them.
  BorderMemo(model::StyleTable& styles, const BorderRequest& request) : styles_(styles), request_(request) {}

  // The four edge flags fill the low four bits of the key and the style index sits above them:
  // index 5 in the first row and first column gives 80 + 1 + 4 = 85. The index is widened before
  // the shift so that its high bits are kept.
  uint32_t preset(uint32_t old_index, CellEdges at) {
    const uint64_t key = (uint64_t(old_index) << 4) | (at.first_row ? 1u : 0u) | (at.last_row ? 2u : 0u) |
                         (at.first_col ? 4u : 0u) | (at.last_col ? 8u : 0u);
    // The 0 is only a placeholder until the style is made. `fresh` decides whether to compute, not
    // the stored value, so a result of index 0 is cached like any other.
    auto [it, fresh] = drawn_.try_emplace(key, 0);
    if (fresh)
      it->second =
          style_with_border_preset(styles_, old_index, request_.preset, request_.line, request_.color, at);
    return it->second;
  }

  // Steps run from -1 to 1, which makes the low part 1 for the cell above, 7 for below, 3 for left
  // and 5 for right. These numbers overlap the edge flags used by preset(), which is why the two
  // kinds of result have separate maps.
  uint32_t facing_cleared(uint32_t old_index, int row_step, int col_step) {
    const uint64_t key = (uint64_t(old_index) << 4) | uint64_t((row_step + 1) * 3 + (col_step + 1));
    auto [it, fresh] = cleared_.try_emplace(key, 0);
    if (fresh) it->second = style_without_border_edge(styles_, old_index, row_step, col_step);
    return it->second;
  }

 private:
  model::StyleTable& styles_;
  const BorderRequest& request_;
  std::unordered_map<uint64_t, uint32_t> drawn_;
  std::unordered_map<uint64_t, uint32_t> cleared_;
};

// Skipping equal indexes keeps the edit from storing a style on a cell whose look does not change,
// which matters for large ranges of blank cells.
void restyle_if_changed(model::Sheet& sheet, uint32_t row, uint32_t col, uint32_t old_index,
                        uint32_t new_index) {
  if (new_index != old_index) model::set_cell_style(sheet, row, col, new_index);
}

// Clears the edge that faces the range on each cell just outside it.
void clear_facing_edges(model::Sheet& sheet, const core::RangeRef& range, BorderMemo& memo) {
  // The steps point from the range to the outside cell: the cell above gets (-1, 0) and loses the
  // edge towards the range, its bottom one.
  auto clear = [&](uint32_t row, uint32_t col, int row_step, int col_step) {
    const uint32_t old_index = model::cell_style_index(sheet, row, col);
    restyle_if_changed(sheet, row, col, old_index, memo.facing_cleared(old_index, row_step, col_step));
  };
  // The first loop handles the rows above and below, the second the columns at the left and right.
  // Cells that touch only a corner of the range share no edge with it and are not visited. The
  // limit tests keep row 0 from wrapping to a huge number and the far side from leaving the sheet.
  for (uint32_t c = range.start.col;; ++c) {
    if (range.start.row > 0) clear(range.start.row - 1, c, -1, 0);
    if (range.end.row < kLastRow) clear(range.end.row + 1, c, 1, 0);
    if (c == range.end.col) break;
  }
  for (uint32_t r = range.start.row;; ++r) {
    if (range.start.col > 0) clear(r, range.start.col - 1, 0, -1);
    if (range.end.col < kLastCol) clear(r, range.end.col + 1, 0, 1);
    if (r == range.end.row) break;
  }
}

// Ranges are handled in order on the same sheet, so where two overlap the later one starts from
// the styles the earlier one left.
Outcome<nlohmann::json> borders_body(EditContext& ctx, size_t sheet_index,
                                     std::span<const core::RangeRef> ranges, const BorderRequest& request) {
  BorderMemo memo(ctx.workbook.styles.mut(), request);
  for (const core::RangeRef& range : ranges) {
    // Multiplied in 64 bits, since a 32-bit product could wrap to a small number and pass. The
    // limit holds for each range by itself, not for their sum.
    if (uint64_t(range.rows()) * uint64_t(range.cols()) > kMaxBorderCells)
      return invalid_params_error(kBorders, "selection too large");
    auto target = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!target) return std::move(target).error();
    model::Sheet& sheet = *target.value();
    for (uint32_t r = range.start.row;; ++r) {
      for (uint32_t c = range.start.col;; ++c) {
        // In a range of one cell all four flags are true; in a single row, each cell counts as
        // both first and last row.
        const CellEdges at{r == range.start.row, r == range.end.row, c == range.start.col,
                           c == range.end.col};
        const uint32_t old_index = model::cell_style_index(sheet, r, c);
        restyle_if_changed(sheet, r, c, old_index, memo.preset(old_index, at));
        if (c == range.end.col) break;
      }
      if (r == range.end.row) break;
    }
    // Runs after the range's own cells are done. Without it, a line stored on a neighbouring cell
    // would still be seen along the range's border.
    if (request.preset == "none") clear_facing_edges(sheet, range, memo);
  }
  return nlohmann::json();
}

}  // namespace

model::BorderStyle border_style_param(const nlohmann::json* value) {
  using model::BorderStyle;
  if (!value || !value->is_string()) return BorderStyle::Thin;
  const std::string& text = value->get_ref<const std::string&>();
  static constexpr std::pair<std::string_view, BorderStyle> kStyles[] = {
      {"thin", BorderStyle::Thin},
      {"medium", BorderStyle::Medium},
      {"thick", BorderStyle::Thick},
      {"dashed", BorderStyle::Dashed},
      {"dotted", BorderStyle::Dotted},
      {"double", BorderStyle::Double},
      {"hair", BorderStyle::Hair},
      {"mediumDashed", BorderStyle::MediumDashed},
      {"dashDot", BorderStyle::DashDot},
      {"mediumDashDot", BorderStyle::MediumDashDot},
      {"dashDotDot", BorderStyle::DashDotDot},
      {"slantDashDot", BorderStyle::SlantDashDot},
      {"none", BorderStyle::None},
  };
  // The names are compared with case, so "Thin" is not found in the table and reaches the fallback
  // below, which happens to give the same style; "Thick" gives Thin as well.
  for (const auto& [name, style] : kStyles)
    if (text == name) return style;
  return BorderStyle::Thin;
}

Outcome<nlohmann::json> run_edit_borders(Engine& engine, size_t sheet_index,
                                         std::span<const core::RangeRef> ranges,
                                         const BorderRequest& request) {
  return run_edit(engine, [&](EditContext& ctx) { return borders_body(ctx, sheet_index, ranges, request); });
}

CommandResult cmd_home_borders(Engine& engine, const nlohmann::json& params) {
  BorderRequest request;
  // `preset` is a view into the parameters or of the literal, so the request may not outlive
  // `params`. It is used up within this call.
  request.preset = params_str(params, "preset").value_or("bottom");
  // An unknown preset is an error, while an unknown line style falls back to Thin and a colour
  // that cannot be read falls back to automatic. The check comes before the target is resolved, so
  // a bad name is reported first.
  if (!is_border_preset(request.preset))
    return unknown_choice_error(kBorders, "preset", request.preset, kBorderPresets);
  request.color = parse_color_param(json_get(params, "color")).value_or(model::Color::automatic());
  request.line = border_style_param(json_get(params, "style"));
  auto target = resolve_format_target(engine, params);
  if (!target) return std::move(target).error();
  return run_edit_borders(engine, target.value().sheet_index, target.value().ranges, request);
}

namespace {}  // namespace

namespace commands {

constexpr ParamDef kHomeBordersParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "preset", .type = ParamType::TextOnly, .required = true},
    {.name = "color", .type = ParamType::Color},
    {.name = "style", .type = ParamType::TextOnly},
};
// home.drawBorder runs this command by its id, so a change to the parameters here also affects
// what that command can pass along.
const CommandDef kHomeBorders = {
    .id = kBorders,
    .label = "Borders",
    .ribbon = {"Home", "Font"},
    .doc =
        R"~({range?, preset: bottom|top|left|right|none|all|outside|thickOutside|thickBottom|doubleBottom|topBottom|topThickBottom|topDoubleBottom|insideHorizontal|insideVertical|inside|diagonalDown|diagonalUp, style?: thin|medium|thick|dashed|dotted|double|hair…, color?})~",
    .params = kHomeBordersParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_borders,
};

}  // namespace commands

}  // namespace engine
