// The print parameters and the export, print and preview commands.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/page_setup/print_commands.h"
#include "engine_test_support.h"
#include "leftover_temps.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "page_layout/page_render.h"
#include "pdf/testing/test_font_registries.h"

using engine::testing_support::error_text;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace fs = std::filesystem;

namespace {

// Puts the numbers 0 to `rows` - 1 in column A of the first sheet. With the default page setup 45
// such rows fit on a page, and the page counts below rest on that: 50 rows give 2 pages, 100 rows
// give 3.
model::Workbook rows_workbook(uint32_t rows) {
  model::Workbook wb = model::new_workbook_model();
  for (uint32_t r = 0; r < rows; ++r)
    model::set_cell_value(*model::sheet_mut(wb, 0), r, 0, core::Value::number(r));
  return wb;
}

// Creates a folder for one test and removes it with its contents at the end of the scope, also
// when an ASSERT returns early. The name depends only on the process id, so just one instance may
// be alive at a time in a process; a second would share the folder and lose it when the first is
// destroyed.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("varnell_print_cmd_" + std::to_string(getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// A value of the wrong type counts as absent here: `sheets` 3, `fit` 2 and `fitToPage` "yes" all
// leave the defaults. A valid `fit` wins over `fitToPage`, so "rows" with true gives Rows, but an
// ignored `fit` lets `fitToPage` decide.
TEST(PrintArgs, ParameterCases) {
  struct Case {
    json params;
    bool all;
    page_layout::FitMode fit;
    // Empty when no range was given or the text was blank. Otherwise it is the normalized form: "
    // b2:a1 " is trimmed, put in upper case and its corners ordered to give A1:B2, and a sheet
    // name in front is not part of it.
    std::optional<std::string> range;
  } ok[] = {
      {json(), false, page_layout::FitMode::PageSetup, {}},
      {json::object(), false, page_layout::FitMode::PageSetup, {}},
      {{{"sheets", 3}}, false, page_layout::FitMode::PageSetup, {}},
      {{{"sheets", "workbook"}}, true, page_layout::FitMode::PageSetup, {}},
      {{{"range", "   "}}, false, page_layout::FitMode::PageSetup, {}},
      {{{"range", "  b2:a1 "}}, false, page_layout::FitMode::PageSetup, "A1:B2"},
      {{{"range", "'Other sheet'!C3:D4"}}, false, page_layout::FitMode::PageSetup, "C3:D4"},
      {{{"fit", 2}, {"fitToPage", true}}, false, page_layout::FitMode::Sheet, {}},
      {{{"fitToPage", false}}, false, page_layout::FitMode::None, {}},
      {{{"fitToPage", "yes"}}, false, page_layout::FitMode::PageSetup, {}},
      {{{"fit", "rows"}, {"fitToPage", true}}, false, page_layout::FitMode::Rows, {}},
  };
  for (const auto& c : ok) {
    auto args = engine::parse_print_args(c.params, "file.exportPdf");
    ASSERT_TRUE(args) << c.params;
    EXPECT_EQ(args.value().all_sheets, c.all) << c.params;
    EXPECT_EQ(args.value().fit, c.fit) << c.params;
    EXPECT_EQ(args.value().range ? core::range_ref_text(*args.value().range) : std::optional<std::string>(),
              c.range)
        << c.params;
  }
  // Text, unlike other types, must match exactly, letter case included. The first case has two bad
  // values and expects the message about `sheets`, which fixes the order of the checks: `sheets`
  // before `range`.
  const std::pair<json, std::string> bad[] = {
      {{{"sheets", "Active"}, {"range", "A1:"}},
       "invalid parameters for `file.exportPdf`: `sheets` must be active or all, not `Active`"},
      {{{"range", " A1: "}}, "invalid parameters for `file.exportPdf`: not a range: `A1:`"},
      {{{"fit", "Sheet"}},
       "invalid parameters for `file.exportPdf`: `fit` must be pageSetup, none, sheet, columns or rows, not "
       "`Sheet`"},
  };
  for (const auto& [params, message] : bad) {
    auto args = engine::parse_print_args(params, "file.exportPdf");
    ASSERT_FALSE(args) << params;
    EXPECT_EQ(engine::engine_error_display(args.error()), message);
  }
}

TEST(ExportPdf, Base64OrPathAndNothingWithoutWorkbook) {
  engine::Engine none = engine::engine_new();
  EXPECT_EQ(error_text(engine::engine_execute(none, "file.exportPdf", json::object())),
            "command `file.exportPdf` is not available right now: no workbook open");

  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(100));
  EXPECT_EQ(error_text(engine::engine_execute(engine, "file.exportPdf", {{"path", 7}})),
            "invalid parameters for `file.exportPdf`: `path` must be a text");
  // An empty path means the same as no path: the PDF comes back in the result.
  for (const json& params : {json::object(), json{{"path", ""}}}) {
    json r = run_ok(engine, "file.exportPdf", params);
    EXPECT_EQ(r["pages"], 3) << params;
    auto decoded = engine::base64_decode_text(r["base64"].get<std::string>());
    ASSERT_TRUE(decoded);
    // `bytes` is the size of the PDF itself, not of the longer base64 text.
    EXPECT_EQ(r["bytes"], decoded->size());
    EXPECT_EQ(decoded->substr(0, 8), "%PDF-1.7");
    EXPECT_FALSE(r.contains("path"));
  }
  TempDir dir;
  const std::string path = (dir.path / "out.pdf").string();
  // The range limits the job to 10 of the 100 rows, hence one page. With a path the result names
  // the file in place of carrying its content.
  json written = run_ok(engine, "file.exportPdf", {{"path", path}, {"range", "A1:A10"}});
  EXPECT_EQ(written["pages"], 1);
  EXPECT_EQ(written["path"], path);
  EXPECT_FALSE(written.contains("base64"));
  EXPECT_EQ(fs::file_size(path), written["bytes"].get<size_t>());
}

// Only an export without a path asks the host to save the bytes; one written
// to a file, or a save to a PDF name, asks nothing.
TEST(ExportPdf, OnlyThePathlessExportAsksTheHostToSave) {
  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(5));
  TempDir dir;
  const std::string path = (dir.path / "out.pdf").string();
  struct Case {
    const char* id;
    json params;
    bool asks;
  };
  const Case cases[] = {
      {"file.exportPdf", json::object(), true},
      {"file.exportPdf", {{"path", ""}}, true},
      {"file.exportPdf", {{"path", path}}, false},
      {"file.save", {{"path", (dir.path / "Book.pdf").string()}}, false},
      {"file.print", json::object(), false},
  };
  for (const Case& c : cases) {
    // The engine is shared by the cases and its effects stay queued, so without this a case would
    // also see those of the case before.
    engine.ui_effects.clear();
    run_ok(engine, c.id, c.params);
    const bool asked = engine.ui_effects.size() == 1 && engine.ui_effects[0].kind == engine::UiEffect::Kind::SavePdf;
    EXPECT_EQ(asked, c.asks) << c.id << " " << c.params;
    // `asked` is also false for two effects or one of another kind, so the quiet cases need the
    // queue to be empty as well.
    if (!c.asks) EXPECT_TRUE(engine.ui_effects.empty()) << c.id << " " << c.params;
  }
}

TEST(ExportPdf, WriteFailureLeavesNothingBehind) {
  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(5));
  TempDir dir;
  // The parent folder does not exist and the export must not create it. The search for leftovers
  // below therefore looks in `dir.path`, the nearest folder that does exist.
  const std::string missing = (dir.path / "no-folder" / "out.pdf").string();
  auto r = engine::engine_execute(engine, "file.exportPdf", {{"path", missing}});
  EXPECT_FALSE(r);
  EXPECT_NE(error_text(r).find(missing), std::string::npos);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(engine_test::leftover_temporaries(dir.path).empty());
}

TEST(ExportPdf, MoreThanTheLimitFailsClearly) {
  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(100000));  // 2,223 pages
  auto r = engine::engine_execute(engine, "file.exportPdf", json::object());
  EXPECT_EQ(
      error_text(r),
      "The print job would have more than 2000 pages. Set a print area or fit the sheet to fewer pages.");
  // The limit applies to the pages asked for, not to the size of the sheet, so the same workbook
  // exports once a range is given. Fitting the columns does not shrink a single narrow column:
  // 2000 rows at 45 a page still need 45 pages.
  EXPECT_EQ(run_ok(engine, "file.exportPdf", {{"fit", "columns"}, {"range", "A1:A2000"}})["pages"], 45);
  // Fitting the whole sheet scales the height too, so 200 rows, 5 pages at full size, become one.
  EXPECT_EQ(run_ok(engine, "file.exportPdf", {{"fit", "sheet"}, {"range", "A1:A200"}})["pages"], 1);
}

TEST(SavePdf, SaveToAPdfNameExports) {
  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(50));
  TempDir dir;
  // The capital extension checks that a PDF name is recognized in either letter case.
  const std::string path = (dir.path / "Book.PDF").string();
  json r = run_ok(engine, "file.save", {{"path", path}});
  EXPECT_EQ(r["pages"], 2);
  EXPECT_EQ(r["path"], path);
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

TEST(Print, ReturnsThePdfAndWritesWhenAsked) {
  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(50));
  json r = run_ok(engine, "file.print", json::object());
  EXPECT_EQ(r["pages"], 2);
  EXPECT_TRUE(r.contains("base64"));
  EXPECT_FALSE(r.contains("path"));
  TempDir dir;
  const std::string path = (dir.path / "p.pdf").string();
  r = run_ok(engine, "file.print", {{"path", path}});
  // Unlike `file.exportPdf`, printing returns the content even when it also writes the file.
  EXPECT_TRUE(r.contains("base64"));
  EXPECT_EQ(r["path"], path);
  EXPECT_TRUE(fs::exists(path));
}

TEST(ExportPdf, SamplesPrintTheirChartsAndSparklines) {
  for (const char* name : {"sales", "budget"}) {
    engine::Engine engine = engine::engine_new();
    run_ok(engine, "file.new", {{"sample", name}});
    // Takes a copy of the workbook, so the variants made from it below leave the engine's own
    // document as it was for the export at the end.
    const model::Workbook wb = *engine::active_document_or_null(engine)->workbook;
    // Renders all sheets directly through the page layout, without the command. Every variant gets
    // the same fonts and options, so a difference in size comes only from the objects that were
    // removed.
    auto pdf_bytes = [](const model::Workbook& book) {
      page_layout::PrintArgs all;
      all.all_sheets = true;
      auto sheets = page_layout::paginate_sheets(book, all);
      page_layout::RenderOptions options;
      options.fonts = pdf::test_fonts::standard_faces_only();
      return page_layout::render_sheets_pdf(book, sheets.sheets, options).pdf.value().bytes;
    };
    const std::string full = pdf_bytes(wb);
    // Each copy loses one kind of object and must keep the other. An edit through `sheet_mut`
    // therefore has to stay within its own copy, or the two comparisons would no longer measure
    // one kind each.
    model::Workbook without_charts = wb, without_sparklines = wb;
    size_t charts = 0, sparklines = 0;
    for (size_t i = 0; i < wb.sheets.size(); ++i) {
      charts += wb.sheets[i]->charts.size();
      sparklines += wb.sheets[i]->sparklines.size();
      model::sheet_mut(without_charts, i)->charts.clear();
      model::sheet_mut(without_sparklines, i)->sparklines.clear();
    }
    // Guards against a sample without any such objects, for which both comparisons below would be
    // skipped and the test would pass without checking them.
    EXPECT_GT(charts + sparklines, 0u) << name;
    // Each kind of object adds its own drawing to the pages.
    if (charts > 0) {
      EXPECT_GT(full.size(), pdf_bytes(without_charts).size() + 500) << name;
    }
    if (sparklines > 0) {
      EXPECT_GT(full.size(), pdf_bytes(without_sparklines).size() + 100) << name;
    }
    json r = run_ok(engine, "file.exportPdf", {{"sheets", "all"}});
    EXPECT_GE(r["pages"].get<size_t>(), 1u) << name;
  }
}

TEST(PrintPreview, PageEntries) {
  engine::Engine blank = engine::testing_support::engine_with_blank();
  // A sheet without content still gives one page, covering just A1.
  json one = run_ok(blank, "file.printPreview", json::object());
  ASSERT_EQ(one["pages"], 1);
  const json entry = one["pageList"][0];
  EXPECT_EQ(entry["range"], "A1");
  EXPECT_EQ(entry["rows"], "1:1");
  EXPECT_EQ(entry["columns"], "A:A");
  EXPECT_EQ(entry["scale"], 100);
  // Page sizes are in points, 72 to the inch: Letter is 8.5 by 11 inches, so 612 by 792.
  EXPECT_EQ(entry["width"], 612);
  EXPECT_EQ(entry["height"], 792);
  EXPECT_EQ(entry["paper"], "Letter");
  EXPECT_EQ(entry["orientation"], "portrait");

  engine::Engine engine = engine::testing_support::engine_with(rows_workbook(50));
  // Pages are numbered from 1, and 0 is accepted as the first page. Asking for a page returns one
  // entry under `page` instead of the `pageList` array.
  EXPECT_EQ(run_ok(engine, "file.printPreview", {{"page", 0}})["page"]["page"], 1);
  EXPECT_EQ(run_ok(engine, "file.printPreview", {{"page", 2}})["page"]["rows"], "46:50");
  // A page that is no whole number is refused, not read as the whole list.
  for (const json& page : {json(1.5), json(-1), json("2")})
    EXPECT_EQ(error_text(engine::engine_execute(engine, "file.printPreview", {{"page", page}})),
              "invalid parameters for `file.printPreview`: `page` must be a whole number (0 or more)")
        << page;
  // 50 rows fill two pages, so 3 is the first number past the end. It is refused, not moved back
  // to the last page.
  EXPECT_EQ(error_text(engine::engine_execute(engine, "file.printPreview", {{"page", 3}})),
            "invalid parameters for `file.printPreview`: there are only 2 pages");
}

}  // namespace
