// A workbook holding what the object commands make (links, pictures, shapes,
// text boxes, ink, checkboxes, a slicer, properties, a theme and the hidden
// stores) saved as XLSX: read back by our reader, by openpyxl, and converted
// by LibreOffice and read again. Each check says whether LibreOffice is
// expected to keep it; what it drops is listed as a loss by design.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/stores/hidden_store.h"
#include "engine_test_support.h"
#include "model/comments.h"
#include "model/ink_stroke.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/table.h"
#include "testsupport/testing/peer_programs.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/write_xlsx.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::first_book;
using testing_support::run_ok;

// A 1×1 PNG, decodable, so that it can also sit in a cell.
constexpr const char* kInteropPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// One row per link in column A. Both flags default to the ordinary case, so a row spells them out
// only where it differs. A null tooltip means the link is made without one.
struct LinkCase {
  const char* cell;
  const char* target;
  const char* text;
  const char* tooltip;
  // LibreOffice rewrites a file: target as a path relative to the document.
  bool peer_keeps_target = true;
  // A link made only of "#" leads nowhere: no reader keeps it, so it is not
  // saved; the cell keeps its text. insert.link refuses one, so the fixture
  // puts it in the sheet as a workbook read from elsewhere may hold it.
  bool leads_nowhere = false;
};

// The flags split the rows into two groups for check_links: A4 and A6 are the ones LibreOffice is
// not expected to keep, the other four are. OpenpyxlReadsTheFile spells out the same six rows as
// literal output, so a change here needs the same change there.
const LinkCase kInteropLinks[] = {
    {"A1", "https://example.com/a?b=1&c=2", "Web", "Open the web page"},
    {"A2", "mailto:ana@example.com?subject=Plan", "Mail", nullptr},
    {"A3", "Other!B3", "Inside", "Go to the other sheet"},
    {"A4", "#", "Hash", nullptr, false, true},
    {"A5", "javascript:alert(1)", "Script", nullptr},
    {"A6", "file:///tmp/book.xlsx", "File", nullptr, false},
};

// Sheet "Data" with every kind of object, and an empty sheet "Other".
Engine interop_engine() {
  // The order matters: the checks find "Data" by position as the first sheet, and most commands
  // below name a cell but no sheet, so "Data" is activated again after "Other" is added.
  Engine engine = engine_with_blank();
  run_ok(engine, "sheet.rename", {{"name", "Data"}});
  run_ok(engine, "home.insertSheet", {{"name", "Other"}});
  run_ok(engine, "sheet.activate", {{"sheet", "Data"}});
  for (const LinkCase& link : kInteropLinks) {
    if (link.leads_nowhere) {
      // The text is typed first because the hyperlink entry added below carries only a target,
      // while check_links expects the cell to show "Hash" even after the link is gone.
      run_ok(engine, "cell.set", {{"cell", link.cell}, {"input", link.text}});
      // The workbook is copied, the copy is edited and then put in place of the old one, so
      // whatever still holds the earlier pointer does not see its workbook replaced underneath it.
      auto wb = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
      model::make_sheet_mut(wb->sheets[0]).hyperlinks.mut()[*core::parse_cell_ref(link.cell)] =
          model::Hyperlink{link.target, std::nullopt, false};
      engine.documents[0].workbook = std::move(wb);
      continue;
    }
    json params = {{"cell", link.cell}, {"target", link.target}, {"text", link.text}};
    // The key is added only when there is a tooltip: a null C string must not reach json, which
    // would try to build a string from it.
    if (link.tooltip) params["tooltip"] = link.tooltip;
    run_ok(engine, "insert.link", params);
  }
  // Both pictures use the same bytes. The checks tell them apart by where they are held: this one
  // must be the single entry in the sheet's images, the next one must be found in cell_pictures
  // under C12.
  run_ok(engine, "insert.picture", {{"base64", kInteropPng}, {"alt", "Company logo"}, {"at", "C2"}});
  run_ok(engine, "insert.picture",
         {{"base64", kInteropPng}, {"alt", "In a cell"}, {"placement", "cell"}, {"at", "C12"}});
  // The new shape's id is kept because the rotation below addresses the shape by it. The colours,
  // the text and the angle of 30 are repeated as literals in the oval's check.
  const json oval = run_ok(engine, "insert.shape",
                           {{"kind", "oval"},
                            {"at", "E2"},
                            {"fill", "#112233"},
                            {"line", "#C00000"},
                            {"text", "Hello"},
                            {"width", 120},
                            {"height", 60}})["shape"];
  run_ok(engine, "arrange.rotate", {{"id", oval}, {"angle", 30}});
  // No other shape may have the text "A note": shape_with_text returns the first match, and the
  // text box is looked up that way after reading.
  run_ok(engine, "insert.textBox", {{"at", "E8"}, {"text", "A note"}, {"fill", "#FFFF00"}});
  run_ok(engine, "draw.stroke", {{"points", {{300, 300}, {340, 320}, {360, 360}}}});
  // Only G2 gets a value before the checkboxes are made. G3 is left empty on purpose, and the
  // checks expect it to come out as FALSE rather than as an empty cell.
  run_ok(engine, "cell.set", {{"cell", "G2"}, {"input", "TRUE"}});
  run_ok(engine, "insert.checkbox", {{"range", "G2:G3"}});
  // Rows 20 to 23, below every object: the rows the slicer hides would
  // otherwise move the objects over them in a program that re-anchors.
  const char* rows[][2] = {{"Region", "Qty"}, {"East", "3"}, {"West", "5"}, {"East", "7"}};
  // Both indexes count from zero and are turned into a cell name: r = 0, c = 0 gives I20, and r =
  // 3, c = 1 gives J23, which receives "7".
  for (uint32_t r = 0; r < 4; ++r)
    for (uint32_t c = 0; c < 2; ++c)
      run_ok(engine, "cell.set",
             {{"cell", std::string(1, char('I' + c)) + std::to_string(r + 20)}, {"input", rows[r][c]}});
  // The table has to exist before the slicer, which refers to it by name and to its column by the
  // header typed in I20.
  run_ok(engine, "insert.table", {{"range", "I20:J23"}, {"name", "Sales"}});
  run_ok(engine, "insert.slicer", {{"table", "Sales"}, {"column", "Region"}, {"at", "L20"}});
  // After this toggle only West is selected, so the two East rows are hidden and the West row
  // stays visible. The row checks and the openpyxl output both rest on that.
  run_ok(engine, "slicer.toggle", {{"value", "West"}});
  run_ok(engine, "file.properties",
         {{"title", "Plan"},
          {"subject", "Budget"},
          {"author", "Ana"},
          {"keywords", "money"},
          {"description", "Yearly"}});
  run_ok(engine, "pageLayout.themeColors", {{"name", "Ocean"}});
  run_ok(engine, "pageLayout.themeFonts", {{"major", "Georgia"}, {"minor", "Verdana"}});
  // This command and the next two each fill one of the three hidden stores. The last check in the
  // list demands that none of them is empty, so dropping one of these commands makes it fail.
  run_ok(engine, "automate.newScript",
         {{"name", "Fill"},
          {"commands", {{{"command", "cell.set"}, {"params", {{"cell", "A9"}, {"input", "1"}}}}}}});
  run_ok(engine, "view.customViews", {{"save", "plain"}});
  run_ok(engine, "formulas.watchWindow", {{"add", "Data!J21"}});
  return engine;
}

// The sheet is taken by position, so it must stay first in the made and in the read workbook. A
// workbook with no sheets makes at() throw, which is why the tests check the sheet count before
// running the checks.
const model::Sheet& data_sheet(const model::Workbook& wb) { return *wb.sheets.at(0); }

// Gives the first shape of that kind, or null when there is none. The pointer leads into the
// sheet's own list, so it is good only while that sheet lives unchanged.
const model::Shape* shape_of_kind(const model::Sheet& sheet, model::ShapeKind kind) {
  for (const model::Shape& shape : sheet.shapes)
    if (shape.kind == kind) return &shape;
  return nullptr;
}

// Finds a shape without relying on its kind, since LibreOffice is not expected to return the text
// box as a text box. Null when no shape has exactly this text.
const model::Shape* shape_with_text(const model::Sheet& sheet, std::string_view text) {
  for (const model::Shape& shape : sheet.shapes)
    if (shape.text == text) return &shape;
  return nullptr;
}

// The same top-left cell and offsets, and the same size within `slack`.
void expect_same_place(const model::Anchor& a, const model::Anchor& b, double slack) {
  // Here `a` is the anchor as made and `b` the one read back. The cell must match exactly and the
  // offsets within 1 whatever the slack, so a wider slack never excuses an object that moved to
  // another cell.
  EXPECT_EQ(b.cell, a.cell);
  EXPECT_NEAR(b.dx, a.dx, 1.0);
  EXPECT_NEAR(b.dy, a.dy, 1.0);
  EXPECT_NEAR(b.width, a.width, slack);
  EXPECT_NEAR(b.height, a.height, slack);
}

// The links whose target a peer keeps (or those it does not) read back with
// their target, kind and shown text.
void check_links(const model::Workbook& made, const model::Workbook& read, bool peer_keeps_target) {
  // An ASSERT that fails in here returns from this helper alone: the remaining links of the group
  // go unchecked, but the caller carries on with its next check.
  for (const LinkCase& link : kInteropLinks) {
    if (link.peer_keeps_target != peer_keeps_target) continue;
    SCOPED_TRACE(link.cell);
    const core::CellRef at = *core::parse_cell_ref(link.cell);
    // The shown text is compared before the link itself, so it is also demanded of the link that
    // leads nowhere, where the entry in hyperlinks must be absent.
    const core::Value* shown = model::value_ref_at(data_sheet(read), at.row, at.col);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, core::Value::text(link.text));
    auto got = data_sheet(read).hyperlinks.find(at);
    if (link.leads_nowhere) {
      EXPECT_EQ(got, data_sheet(read).hyperlinks.end());
      continue;
    }
    ASSERT_NE(got, data_sheet(read).hyperlinks.end());
    EXPECT_EQ(got->second.target, link.target);
    // The kind is not in the table of cases, so it is taken from the workbook as made: a web
    // address and a place inside the book must each come back as they went in.
    EXPECT_EQ(got->second.external, data_sheet(made).hyperlinks.at(at).external);
  }
}

// One row of the list both tests walk. Our own reader must pass every row; the LibreOffice test
// runs only those with peer_keeps set.
struct InteropCheck {
  const char* what;
  bool peer_keeps;  // false: LibreOffice drops it by design
  // `slack`: how far a size may move, since a program that keeps its own
  // default column width turns a two-cell anchor into another size.
  std::function<void(const model::Workbook& made, const model::Workbook& read, double slack)> check;
};

// The list is built once, on the first call, and then shared by the tests. The checks capture
// nothing and work only on the two workbooks they are given, so one test cannot affect another
// through it.
const std::vector<InteropCheck>& interop_checks() {
  static const std::vector<InteropCheck> checks = {
      {"cell links: targets, kinds and shown texts", true,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         check_links(made, read, true);
       }},
      {"the links \"#\" and file:", false,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         check_links(made, read, false);
       }},
      {"link tooltips", false,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         // Walks the links as made, not the table, so links without a tooltip are covered too:
         // they must come back without one.
         for (const auto& [at, want] : data_sheet(made).hyperlinks) {
           if (want.target == "#") continue;  // leads nowhere, not saved
           auto got = data_sheet(read).hyperlinks.find(at);
           ASSERT_NE(got, data_sheet(read).hyperlinks.end());
           EXPECT_EQ(got->second.tooltip, want.tooltip) << core::cell_ref_text(at);
         }
       }},
      {"the floating picture: bytes, place and alternative text", true,
       [](const model::Workbook& made, const model::Workbook& read, double slack) {
         // A count of exactly one on each side also shows that the picture placed in C12 was not
         // turned into a floating one, and it makes the index 0 below valid.
         ASSERT_EQ(data_sheet(made).images.size(), 1u);
         ASSERT_EQ(data_sheet(read).images.size(), 1u);
         const model::Image& want = data_sheet(made).images[0];
         const model::Image& got = data_sheet(read).images[0];
         EXPECT_EQ(got.data, want.data);
         EXPECT_EQ(got.mime, "image/png");
         EXPECT_EQ(got.alt, "Company logo");
         expect_same_place(want.anchor, got.anchor, slack);
       }},
      {"the oval: kind, place, colours, text and rotation", true,
       [](const model::Workbook& made, const model::Workbook& read, double slack) {
         const model::Shape* want = shape_of_kind(data_sheet(made), model::ShapeKind::Ellipse);
         const model::Shape* got = shape_of_kind(data_sheet(read), model::ShapeKind::Ellipse);
         ASSERT_TRUE(want && got);
         expect_same_place(want->anchor, got->anchor, slack);
         EXPECT_EQ(got->fill, model::Color::from_rgb(0x112233));
         EXPECT_EQ(got->line, model::Color::from_rgb(0xC00000));
         EXPECT_EQ(got->text, "Hello");
         EXPECT_NEAR(got->format.rotation, 30, 1e-3);
       }},
      {"the text box: place, fill and text", true,
       [](const model::Workbook& made, const model::Workbook& read, double slack) {
         // The two sides are looked up differently: by kind in our workbook, where it is known to
         // be a text box, and by text in the one read, where the kind may have changed. The next
         // check tests the kind alone.
         const model::Shape* want = shape_of_kind(data_sheet(made), model::ShapeKind::TextBox);
         const model::Shape* got = shape_with_text(data_sheet(read), "A note");
         ASSERT_TRUE(want && got);
         expect_same_place(want->anchor, got->anchor, slack);
         EXPECT_EQ(got->fill, model::Color::from_rgb(0xFFFF00));
       }},
      {"the text box as a text box", false,
       [](const model::Workbook&, const model::Workbook& read, double) {
         const model::Shape* got = shape_with_text(data_sheet(read), "A note");
         ASSERT_TRUE(got);
         EXPECT_EQ(got->kind, model::ShapeKind::TextBox);
       }},
      {"document properties", true,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         EXPECT_EQ(read.props.title, made.props.title);
         EXPECT_EQ(read.props.subject, made.props.subject);
         EXPECT_EQ(read.props.author, made.props.author);
         EXPECT_EQ(read.props.keywords, made.props.keywords);
         EXPECT_EQ(read.props.description, made.props.description);
       }},
      // LibreOffice writes no theme part.
      {"theme colours and fonts", false,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         EXPECT_EQ(read.theme->colors, made.theme->colors);
         EXPECT_EQ(read.theme->major_font, "Georgia");
         EXPECT_EQ(read.theme->minor_font, "Verdana");
       }},
      {"checkbox values", true,
       [](const model::Workbook&, const model::Workbook& read, double) {
         // Rows and columns count from zero here: row 1, column 6 is G2, and row 2, column 6 is
         // G3.
         const core::Value* g2 = model::value_ref_at(data_sheet(read), 1, 6);
         const core::Value* g3 = model::value_ref_at(data_sheet(read), 2, 6);
         ASSERT_TRUE(g2 && g3);
         EXPECT_EQ(*g2, core::Value::boolean(true));
         EXPECT_EQ(*g3, core::Value::boolean(false));
       }},
      {"rows the slicer hides", true,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         // Only West is selected: the East rows 21 and 23 are hidden.
         for (uint32_t row : {19u, 20u, 21u, 22u}) {
           // Rows count from zero, so 20 and 22 are the sheet's rows 21 and 23. The workbook as
           // made is checked as well, so that a slicer that hid nothing cannot pass by reading
           // back equally unhidden.
           EXPECT_EQ(model::is_row_hidden(data_sheet(made), row), row == 20 || row == 22) << row;
           EXPECT_EQ(model::is_row_hidden(data_sheet(read), row), row == 20 || row == 22) << row;
         }
       }},
      {"checkbox cells", false,
       [](const model::Workbook&, const model::Workbook& read, double) {
         // A checkbox is an ordinary boolean cell whose number format is "checkbox". The value and
         // the format are therefore checked apart: a program may keep TRUE and FALSE and lose the
         // box.
         for (uint32_t row : {1u, 2u})
           EXPECT_EQ(model::style_at(*read.styles, model::cell_style_index(data_sheet(read), row, 6))
                         .num_fmt.view(),
                     "checkbox");
       }},
      {"the slicer", false,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         ASSERT_EQ(data_sheet(read).slicers.size(), 1u);
         const model::Slicer& want = data_sheet(made).slicers[0];
         const model::Slicer& got = data_sheet(read).slicers[0];
         EXPECT_EQ(got.table, "Sales");
         EXPECT_EQ(got.column, "Region");
         EXPECT_EQ(got.selected, want.selected);
         EXPECT_EQ(got.anchor.cell, want.anchor.cell);
       }},
      {"the cell picture", false,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         // Zero-based again: row 11, column 2 is C12, where the fixture put the picture.
         const core::CellRef c12{11, 2};
         auto got = data_sheet(read).cell_pictures->find(c12);
         ASSERT_NE(got, data_sheet(read).cell_pictures->end());
         const model::CellPicture& want = *data_sheet(made).cell_pictures->at(c12);
         EXPECT_EQ(got->second->data, want.data);
         EXPECT_EQ(got->second->alt, "In a cell");
       }},
      {"the ink stroke", false,
       [](const model::Workbook& made, const model::Workbook& read, double slack) {
         const model::Shape* want = shape_of_kind(data_sheet(made), model::ShapeKind::Ink);
         const model::Shape* got = shape_of_kind(data_sheet(read), model::ShapeKind::Ink);
         ASSERT_TRUE(want && got);
         // The ink shape holds its points encoded in its text. Both sides are decoded before
         // comparing, so the points must agree, not the way they are written.
         EXPECT_EQ(model::ink_stroke_points(got->text), model::ink_stroke_points(want->text));
         EXPECT_EQ(got->line, want->line);
         expect_same_place(want->anchor, got->anchor, slack);
       }},
      {"scripts, custom views and the watch list", true,
       [](const model::Workbook& made, const model::Workbook& read, double) {
         for (std::string_view key : {kScriptStoreKey, kCustomViewStoreKey, kWatchStoreKey}) {
           SCOPED_TRACE(std::string(key));
           const json want = read_hidden_store(*made.names, key);
           // Without this, a store missing from both workbooks would count as equal.
           EXPECT_FALSE(want.empty());
           EXPECT_EQ(read_hidden_store(*read.names, key), want);
         }
       }},
  };
  return checks;
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. When saving fails
// the test is marked as failed and the caller gets an empty string.
std::string saved_bytes(const model::Workbook& wb) {
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text);
  return saved.ok() ? saved->bytes : std::string();
}

// A failed import is recorded as a test failure, and a new workbook is returned so that the caller
// still has something to hold. The sheet count asserted by the callers comes after this.
model::Workbook read_back(const std::string& bytes) {
  auto read = xlsx::import_xlsx(bytes);
  EXPECT_TRUE(read.ok()) << (read.ok() ? "" : package::xlsx_error_text(read.error()));
  return read.ok() ? std::move(read->workbook) : model::new_workbook_model();
}

TEST(ObjectInterop, OurOwnReaderKeepsEverything) {
  const Engine engine = interop_engine();
  // This refers to the workbook inside the engine, so the engine must stay alive and unchanged
  // while the checks run.
  const model::Workbook& made = first_book(engine);
  const model::Workbook read = read_back(saved_bytes(made));
  ASSERT_GE(read.sheets.size(), 2u);
  for (const InteropCheck& c : interop_checks()) {
    SCOPED_TRACE(c.what);
    c.check(made, read, 1.0);
  }
}

TEST(ObjectInterop, LibreOfficeKeepsWhatItKnows) {
  const auto soffice = testsupport::find_program("soffice");
  if (!soffice) GTEST_SKIP() << "soffice is not installed";
  testsupport::TempDir dir("varnell-object-interop");
  ASSERT_FALSE(dir.path().empty());
  const Engine engine = interop_engine();
  const model::Workbook& made = first_book(engine);
  const fs::path file = dir.path() / "objects.xlsx";
  // The stream is a temporary: it is closed at the end of this statement, so the whole file is on
  // disk before soffice starts.
  std::ofstream(file, std::ios::binary) << saved_bytes(made);
  const fs::path out = dir.path() / "out";
  // A profile inside the temporary directory keeps the run apart from the user's settings and from
  // a LibreOffice already open. The time limit ends a conversion that hangs, and the separate
  // output directory lets the result have the source's file name without overwriting it.
  const std::string command = "timeout 180 " + testsupport::shell_quote(soffice->string()) +
                              " --headless --norestore -env:UserInstallation=file://" +
                              (dir.path() / "profile").string() + " --convert-to xlsx --outdir " +
                              testsupport::shell_quote(out.string()) + " " +
                              testsupport::shell_quote(file.string()) + " >/dev/null 2>&1";
  ASSERT_TRUE(testsupport::run(command)) << command;
  const model::Workbook read = read_back(testsupport::read_file(out / "objects.xlsx"));
  ASSERT_GE(read.sheets.size(), 2u);
  for (const InteropCheck& c : interop_checks()) {
    // Rows LibreOffice drops are passed over, not expected to fail, so the test still holds if it
    // keeps one of them.
    if (!c.peer_keeps) continue;
    SCOPED_TRACE(c.what);
    // Its default column is 4 pixels narrower than ours, which moves the far
    // corner of an anchor that spans columns.
    c.check(made, read, 12.0);
  }
}

// openpyxl opens the file with no warning but the one it gives for any file
// with table slicers (it drops their list, an extension it does not know).
TEST(ObjectInterop, OpenpyxlReadsTheFile) {
  const auto python = testsupport::find_program("python3", {"/usr/bin/python3"});
  if (!python ||
      !testsupport::run(testsupport::shell_quote(python->string()) + " -c 'import openpyxl' 2>/dev/null"))
    GTEST_SKIP() << "openpyxl is not installed";
  testsupport::TempDir dir("varnell-object-interop");
  const Engine engine = interop_engine();
  const fs::path file = dir.path() / "objects.xlsx";
  std::ofstream(file, std::ios::binary) << saved_bytes(first_book(engine));
  // Each warning other than the expected one is printed ahead of the cell lines. It so becomes
  // part of the output and breaks the exact comparison below.
  const std::string script =
      "import warnings, openpyxl\n"
      "with warnings.catch_warnings(record=True) as seen:\n"
      "    warnings.simplefilter('always')\n"
      "    book = openpyxl.load_workbook(" +
      testsupport::shell_quote(file.string()) +
      ")\n"
      "for w in seen:\n"
      "    if 'extension is not supported' not in str(w.message): print('warning:', w.message)\n"
      "ws = book['Data']\n"
      "for cell in ('A1', 'A2', 'A3', 'A4', 'A5', 'A6'):\n"
      "    link = ws[cell].hyperlink\n"
      "    print(cell, ws[cell].value, link.target if link else None, link.location if link else None, "
      "link.tooltip if link else None)\n"
      "print(ws['G2'].value, ws['G3'].value, ws.row_dimensions[21].hidden, ws.row_dimensions[22].hidden)\n"
      "print(book.properties.title, book.properties.creator)\n";
  // Error output is joined to the normal output and the final `true` makes the shell end with
  // success, so a Python error shows up as text in the comparison.
  const auto out = testsupport::run(testsupport::shell_quote(python->string()) + " -c " +
                                    testsupport::shell_quote(script) + " 2>&1; true");
  ASSERT_TRUE(out);
  // Each link line gives the cell, its value, then target, location and tooltip. The link inside
  // the book has its place under location and no target, A4 has no link at all, and the line of
  // four booleans ends with row 21 hidden and row 22 visible.
  EXPECT_EQ(*out,
            "A1 Web https://example.com/a?b=1&c=2 None Open the web page\n"
            "A2 Mail mailto:ana@example.com?subject=Plan None None\n"
            "A3 Inside None Other!B3 Go to the other sheet\n"
            "A4 Hash None None None\n"
            "A5 Script javascript:alert(1) None None\n"
            "A6 File file:///tmp/book.xlsx None None\n"
            "True False True False\n"
            "Plan Ana\n");
}

}  // namespace
}  // namespace engine
