/*
 * Checks that a changed header reaches the column names, the header cell's text, structured
 * references and PivotTable sources. The tests put changes into a working copy held by Ctx, run
 * sync on it and read back names, formulas and values. TableFixture keeps the published workbook
 * apart from that copy, so a test that adds to the published one has to call reset before it
 * edits. The sync gets no formula_result here, so no header formula is ever computed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/pivot.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"
#include "tables/table_names.h"

using namespace testcells;

namespace {

// The parts of an edit's working state that the sync reads and writes.
struct Ctx {
  model::Workbook workbook;
  std::vector<model::CellKey> changed;
  bool structure_changed = false;
  void record_changed(uint64_t sheet, uint32_t row, uint32_t col) { changed.push_back({sheet, row, col}); }
};

// HeaderSync refers to the workbook and the changed cells but holds its flag by value, so the flag
// has to be copied back; changes to the workbook show in ctx at once.
void sync(Ctx& ctx) {
  tables::HeaderSync header_sync{ctx.workbook, ctx.changed, ctx.structure_changed, {}};
  tables::sync_table_columns(header_sync);
  ctx.structure_changed = header_sync.structure_changed;
}

model::TableColumn column(std::string name) {
  model::TableColumn c;
  c.name = std::move(name);
  return c;
}

// Sheet1 holds table Sales over A1:C4 (Name, Qty, Price) with formulas that
// name its columns; Sheet2 refers to it from outside.
struct TableFixture {
  model::Workbook published = model::new_workbook_model();
  std::optional<Ctx> ctx;

  TableFixture() {
    published.sheets.emplace_back(model::sheet_new("Sheet2"));
    model::Sheet& s = model::make_sheet_mut(published.sheets[0]);
    model::Table t;
    t.id = 1;
    t.name = "Sales";
    t.range = *core::parse_range_ref("A1:C4");
    t.header_row = true;
    t.columns = {column("Name"), column("Qty"), column("Price")};
    // The header cells set next hold the same texts as these columns, so a sync that looks at
    // every header finds nothing to rename until a test changes one.
    s.tables.push_back(t);
    set(0, "A1", text("Name"));
    set(0, "B1", text("Qty"));
    set(0, "C1", text("Price"));
    set(0, "C2", formula_cell("=[@Qty]*2"));
    set(0, "E1", formula_cell("=SUM(Sales[Qty])"));
    set(0, "E2", formula_cell("=SUM(Sales[[Qty]:[Price]])"));
    set(1, "A1", formula_cell("=SUM(sales[qty])"));
    set(1, "A2", formula_cell("=SUM(Other[Qty])"));
    // Comes last so that the working copy includes the cells set above.
    reset();
  }
  // Writes to the published workbook only; the working copy sees it after the next reset.
  void set(size_t sheet, std::string_view a1, model::Cell cell) {
    core::CellRef c = at(a1);
    model::sheet_set_cell(model::make_sheet_mut(published.sheets[sheet]), c.row, c.col, std::move(cell));
  }
  // Starts over from the published workbook: earlier edits, recorded changes and the flag are
  // gone, and references into the old ctx no longer hold.
  void reset() { ctx.emplace(Ctx{published, {}, false}); }
  // Sets a cell of the working copy as a change would, recording it.
  void edit(size_t sheet, std::string_view a1, model::Cell cell) {
    core::CellRef c = at(a1);
    model::sheet_set_cell(model::make_sheet_mut(ctx->workbook.sheets[sheet]), c.row, c.col, std::move(cell));
    ctx->record_changed(sheet, c.row, c.col);
  }
  // This and the readers below look at the working copy, not at the published workbook.
  const model::Table& table() const { return ctx->workbook.sheets[0]->tables[0]; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const model::TableColumn& c : table().columns) out.push_back(c.name);
    return out;
  }
  // The text comes without the leading "=" the formula was entered with; a cell without a formula
  // gives an empty string.
  std::string formula_at(size_t sheet, std::string_view a1) const {
    core::CellRef c = at(a1);
    const model::Formula* f = model::find_cell(ctx->workbook.sheets[sheet]->cells, c.row, c.col).formula();
    return f ? f->text() : "";
  }
  core::Value value_at(std::string_view a1) const {
    core::CellRef c = at(a1);
    return model::cell_value(*ctx->workbook.sheets[0], c.row, c.col);
  }
};

}  // namespace

// A1 is listed as changed, but no table covers it. That the sheet is still shared shows it was not
// even copied, which comparing contents could not tell.
TEST(TableNames, WorkbookWithoutTablesIsUntouched) {
  model::Workbook wb = model::new_workbook_model();
  Ctx ctx{wb, {{0, 0, 0}}, false};
  sync(ctx);
  EXPECT_FALSE(ctx.structure_changed);
  EXPECT_TRUE(ctx.workbook.sheets[0].shares_with(wb.sheets[0]));
}

TEST(TableNames, RenamingAHeaderFollowsIntoFormulas) {
  TableFixture f;
  f.edit(0, "B1", text("Units"));
  sync(*f.ctx);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Name", "Units", "Price"}));
  EXPECT_TRUE(f.ctx->structure_changed);
  EXPECT_EQ(f.formula_at(0, "C2"), "[@Units]*2");         // inside the table, column only
  EXPECT_EQ(f.formula_at(0, "E1"), "SUM(Sales[Units])");  // by table name
  EXPECT_EQ(f.formula_at(0, "E2"), "SUM(Sales[[Units]:[Price]])");
  EXPECT_EQ(f.formula_at(1, "A1"), "SUM(sales[Units])");  // another sheet, any case
  EXPECT_EQ(f.formula_at(1, "A2"), "SUM(Other[Qty])");    // another table's column of that name
  EXPECT_TRUE(f.ctx->changed.size() == 1);                // nothing added
  // The published workbook is untouched.
  EXPECT_EQ(f.published.sheets[0]->tables[0].columns[1].name, "Qty");
}

// A change of letter case updates the column name but does not count as a rename: old references
// still match it, so formulas and flag stay as they are.
TEST(TableNames, UnchangedOrCaseOnly) {
  {
    TableFixture f;
    f.edit(0, "B1", text("Qty"));
    sync(*f.ctx);
    EXPECT_FALSE(f.ctx->structure_changed);
    EXPECT_EQ(f.names()[1], "Qty");
  }
  {
    TableFixture f;
    f.edit(0, "B1", text("QTY"));
    sync(*f.ctx);
    EXPECT_EQ(f.names()[1], "QTY");
    EXPECT_EQ(f.value_at("B1"), core::Value::text("QTY"));
    EXPECT_FALSE(f.ctx->structure_changed);  // formulas keep their spelling
    EXPECT_EQ(f.formula_at(0, "E1"), "SUM(Sales[Qty])");
  }
  {
    TableFixture f;  // a change elsewhere touches no header
    f.edit(0, "A2", text("Bob"));
    sync(*f.ctx);
    EXPECT_FALSE(f.ctx->structure_changed);
  }
}

TEST(TableNames, DuplicatesGetSuffixes) {
  TableFixture f;
  // "name" equals column A's "Name" once case is ignored. The edited header gives way, and the
  // suffix is put after the text as typed, giving name2.
  f.edit(0, "B1", text("name"));
  sync(*f.ctx);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"Name", "name2", "Price"}));
  EXPECT_EQ(f.value_at("B1"), core::Value::text("name2"));
  EXPECT_EQ(f.formula_at(0, "E1"), "SUM(Sales[name2])");

  TableFixture g;  // two headers set to one text in one edit
  g.edit(0, "B1", text("X"));
  g.edit(0, "C1", text("X"));
  sync(*g.ctx);
  // B1 comes first and keeps X; C1 finds it in use and gets X2. Both ends of the span in E2 follow
  // their own column.
  EXPECT_EQ(g.names(), (std::vector<std::string>{"Name", "X", "X2"}));
  EXPECT_EQ(g.formula_at(0, "E2"), "SUM(Sales[[X]:[X2]])");

  TableFixture h;  // the counter belongs to the table: a third X gets 3
  h.edit(0, "A1", text("X"));
  h.edit(0, "B1", text("X"));
  h.edit(0, "C1", text("x"));
  sync(*h.ctx);
  // For the last header x2 would clash with X2 when case is ignored, so x3 is the first free name.
  EXPECT_EQ(h.names(), (std::vector<std::string>{"X", "X2", "x3"}));
}

TEST(TableNames, BlankHeadersAreNumbered) {
  TableFixture f;
  // Spaces alone count as blank, and the number is the column's place in the table, here the
  // third.
  f.edit(0, "C1", text("  "));
  sync(*f.ctx);
  EXPECT_EQ(f.names()[2], "Column3");
  EXPECT_EQ(f.value_at("C1"), core::Value::text("Column3"));

  TableFixture g;
  g.edit(0, "A1", text("column3"));
  {
    core::CellRef c = at("C1");
    (void)model::take_cell(model::make_sheet_mut(g.ctx->workbook.sheets[0]), c.row, c.col);
    // The cell is removed without going through edit, so the change is recorded by hand.
    g.ctx->record_changed(0, c.row, c.col);
  }
  sync(*g.ctx);
  // C1 has no cell and would be Column3, which A1 already holds in another case; suffix 2 after
  // that name gives Column32.
  EXPECT_EQ(g.names(), (std::vector<std::string>{"column3", "Qty", "Column32"}));
}

TEST(TableNames, NonTextHeadersBecomeConstantText) {
  TableFixture f;
  model::Style pct = model::style_default();
  pct.num_fmt = core::SharedText("0%");
  // The style goes into the working copy's own table, as that is the workbook the edited cell will
  // look its index up in.
  const uint32_t style = model::intern_style(f.ctx->workbook.styles.mut(), pct);
  f.edit(0, "B1", number(0.5, style));
  f.edit(0, "C1", formula_cell("=1+1"));
  sync(*f.ctx);
  // The name is the text shown under the cell's format, so 0.5 as 0% gives 50%, not 0.5.
  EXPECT_EQ(f.names()[1], "50%");
  EXPECT_EQ(f.value_at("B1"), core::Value::text("50%"));
  model::CellView b1 = model::find_cell(f.ctx->workbook.sheets[0]->cells, 0, 1);
  EXPECT_EQ(b1.style(), style);  // keeps its style
  // Without a way to compute it, a formula header reads its stored value
  // (empty here, a blank name) and becomes constant text.
  model::CellView c1 = model::find_cell(f.ctx->workbook.sheets[0]->cells, 0, 2);
  EXPECT_FALSE(c1.has_formula());
  EXPECT_EQ(f.names()[2], "Column3");
}

TEST(TableNames, ShownFormulasNameTheColumn) {
  TableFixture f;
  // While the sheet shows formulas, a formula header reads as its text with the "=", and that text
  // then replaces the formula as a constant.
  model::make_sheet_mut(f.ctx->workbook.sheets[0]).show_formulas = true;
  f.edit(0, "C1", formula_cell("=1+1"));
  sync(*f.ctx);
  EXPECT_EQ(f.names()[2], "=1+1");
  EXPECT_EQ(f.value_at("C1"), core::Value::text("=1+1"));
}

TEST(TableNames, StructuralEditsExamineEveryHeader) {
  TableFixture f;
  // A header that is not plain text, left over from before.
  core::CellRef b1 = at("B1");
  // Set directly and not through edit, so the list of changed cells stays empty and the flag alone
  // brings the sync to B1.
  model::sheet_set_cell(model::make_sheet_mut(f.ctx->workbook.sheets[0]), b1.row, b1.col, number(7));
  f.ctx->structure_changed = true;
  sync(*f.ctx);
  EXPECT_EQ(f.names()[1], "7");
  EXPECT_EQ(f.value_at("B1"), core::Value::text("7"));
  EXPECT_EQ(f.formula_at(0, "E1"), "SUM(Sales[7])");
}

TEST(TableNames, UnparsableFormulasKeepTheirText) {
  TableFixture f;
  model::Formula broken;
  broken.set_text("SUM(Sales[Qty]");  // stored as read, without a tree
  // The working copy was made in the constructor, so a cell added to the published workbook needs
  // the reset that follows.
  f.set(0, "F1", model::Cell{core::Value(), model::make_formula(broken), 0});
  f.reset();
  f.edit(0, "B1", text("Units"));
  sync(*f.ctx);
  // Without a tree there is no reference to rename, so the text stays; E1 shows that the same sync
  // still reaches the other formulas.
  EXPECT_EQ(f.formula_at(0, "F1"), "SUM(Sales[Qty]");
  EXPECT_EQ(f.formula_at(0, "E1"), "SUM(Sales[Units])");
}

// Renaming gives the cell a new formula text, and the area G1:G3 has to survive that.
TEST(TableNames, ArrayFormulasKeepTheirArea) {
  TableFixture f;
  model::Formula arr = model::formula_from_text("=Sales[Qty]*2");
  arr.set_array(core::parse_range_ref("G1:G3"));
  f.set(0, "G1", model::Cell{core::Value(), model::make_formula(arr), 0});
  f.reset();
  f.edit(0, "B1", text("Units"));
  sync(*f.ctx);
  const model::Formula* g1 = model::find_cell(f.ctx->workbook.sheets[0]->cells, 0, 6).formula();
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(g1->text(), "Sales[Units]*2");
  EXPECT_EQ(g1->array(), core::parse_range_ref("G1:G3"));
}

TEST(TableNames, SpansOutsideCellsAndPivotSources) {
  TableFixture f;
  f.set(0, "G1", formula_cell("=SUM(Sales[[Qty]:[Qty]])"));
  f.set(0, "G2", formula_cell("=[@Qty]"));  // no table name, and outside the table
  model::Sheet& s2 = model::make_sheet_mut(f.published.sheets[1]);
  // The pivots sit on the second sheet while the table is on the first. Sources keep a leading "="
  // where they had one, and the bare "Sales" names no column, so it stays.
  const char* sources[] = {"Sales[[#All],[Name]:[Qty]]", "=sales[[Qty]:[Qty]]", "Other[[#All],[Qty]]",
                           "Sheet1!A1:C4", "Sales"};
  for (const char* source : sources) {
    model::PivotTable p = model::pivot_table_default();
    p.source = source;
    s2.pivots.push_back(p);
  }
  f.reset();
  f.edit(0, "B1", text("Units"));
  sync(*f.ctx);
  EXPECT_EQ(f.formula_at(0, "G1"), "SUM(Sales[[Units]:[Units]])");
  EXPECT_EQ(f.formula_at(0, "G2"), "[@Qty]");
  std::vector<std::string> got;
  for (const model::PivotTable& p : f.ctx->workbook.sheets[1]->pivots) got.push_back(p.source);
  EXPECT_EQ(got, (std::vector<std::string>{"Sales[[#All],[Name]:[Units]]", "=sales[[Units]:[Units]]",
                                           "Other[[#All],[Qty]]", "Sheet1!A1:C4", "Sales"}));
  // The rename went into the working copy's sheet, leaving the published source as it was.
  EXPECT_EQ(f.published.sheets[1]->pivots[0].source, "Sales[[#All],[Name]:[Qty]]");
}
