/*
 * Builds one workbook whose first sheet carries cells, rules, tables, drawings, comments, pivots
 * and protection, with names, lists and styles at workbook level. The larger records come from the
 * inline builders in the header; the rest are written out here. Sheet contents go through `first`,
 * a reference taken from the workbook's first sheet.
 */
#include "record_fixtures.h"

#include "model/cell_store.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/pivot.h"
#include "model/protection.h"
#include "model/rules.h"
#include "model/table.h"

namespace docjson_test {

model::Workbook rich_workbook() {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& first = model::make_sheet_mut(wb.sheets[0]);
  model::cell_store_set(first.cells, 0, 0, model::Cell{core::Value::number(2), nullptr, 0});
  model::cell_store_set(first.cells, 0, 1,
                        model::Cell{core::Value::number(3.141592653589793),
                                    model::make_formula(model::Formula{"PI()", {}, {}}), 0});
  model::cell_store_set(first.cells, 4, 2, model::Cell{core::Value::text("tab\there \"q\""), nullptr, 1});
  // Row 64 is the first row of the second 64-row band, so the cells do not all share one band.
  model::cell_store_set(first.cells, 64, 0, model::Cell{core::Value::boolean(true), nullptr, 0});
  model::cell_store_set(first.cells, 5, 0,
                        model::Cell{core::Value::error(core::CellError::Div0), nullptr, 0});
  // An array formula whose value is still empty; rows 6 to 7 of column 0 match the two results of
  // SEQUENCE(2).
  model::cell_store_set(
      first.cells, 6, 0,
      model::Cell{core::Value(),
                  model::make_formula(model::Formula{"SEQUENCE(2)", core::RangeRef{{6, 0}, {7, 0}}, {}}), 0});
  // The lambda is called at once, so the style is complete before it is interned.
  model::intern_style(wb.styles.mut(), [] {
    model::Style bold = model::style_default();
    bold.font.bold = true;
    return bold;
  }());
  first.cols.mut().entry(1).size = 100.0f;
  first.rows.mut().entry(2).hidden = true;
  first.merges = {core::RangeRef{{10, 0}, {10, 3}}};
  first.freeze = std::pair{1u, 1u};
  first.tab_color = model::Color::from_rgb(0x00FF00);
  first.cond_formats = {model::CondFormat{
      {core::RangeRef{{0, 0}, {9, 0}}},
      model::CfRule{model::CfRule::CellIs{model::CompareOp::Between, "1", "5", model::style_default()}},
      1,
      true}};
  first.validations = {model::Validation{}};
  first.validations[0].ranges = {core::RangeRef{{0, 5}, {0, 5}}};
  first.validations[0].kind = model::ValidationKind::List;
  first.validations[0].f1 = "\"a,b\"";
  first.tables = {full_table()};
  first.autofilter = model::AutoFilter{core::RangeRef{{0, 0}, {20, 4}}, {}};
  first.comments[{0, 1}] = threaded_comment();
  first.hyperlinks[{1, 0}] = model::Hyperlink{"https://example.com/a", std::nullopt, true};
  // Added after the link at row 1 but ahead of it in cell order, so insertion order and written
  // order differ.
  first.hyperlinks[{0, 2}] = model::Hyperlink{"#Sheet2!A1", "go", false};
  first.charts = {full_chart()};
  first.images = {model::Image{11,
                               full_anchor(),
                               {0x89, 'P', 'N', 'G'},
                               "image/png",
                               "logo",
                               model::ObjectLink{"https://example.com/logo", "Home"}}};
  first.shapes = {full_shape()};
  first.sparklines = {
      model::Sparkline{{0, 7}, "A1:F1", model::SparklineKind::WinLoss, model::Color::from_theme(4, 0), true}};
  // The empty vector is a selection that is present but holds nothing; an absent one would be
  // std::nullopt, which is written as null.
  first.slicers = {
      model::Slicer{12, "Sales", "Region", "Region", full_anchor(), std::vector<std::string>{}, 2}};
  first.pivots = {full_pivot()};
  model::SheetProtection protection;
  protection.password =
      model::PasswordHash{model::PasswordHash::Iterated{"SHA-512", "aGFzaA==", "c2FsdA==", 100000}};
  protection.select_locked = true;
  first.protection = protection;
  first.edit_ranges = {
      model::EditRange{"Inputs", {core::RangeRef{{0, 0}, {3, 0}}}, std::nullopt, std::nullopt}};
  first.cell_pictures.mut()[{2, 1}] =
      std::make_shared<const model::CellPicture>(model::CellPicture{{1, 2, 3}, "image/png", ""});

  // Growing `sheets` could leave `first` dangling, so the second sheet is added after its last
  // use.
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Second")));
  wb.names.mut().push_back(model::DefinedName{"Rate", std::nullopt, "0.05", "", false});
  // Scope 1 is the zero-based index of the sheet added above, while "Rate" has none.
  wb.names.mut().push_back(model::DefinedName{"Local", 1, "Second!$A$1", "on sheet two", true});
  wb.custom_lists.mut().push_back({"Low", "High"});
  wb.cell_styles.mut().push_back({"Good", model::style_default()});
  wb.csv_delimiter = ';';
  wb.props.title = "Report";
  return wb;
}

}  // namespace docjson_test
