// Workbooks other programs wrote, opened by the engine: their hyperlinks are
// kept as written and followed the way link.open says (a web or mail link
// only queued for the interface, a place in the workbook a go-to, anything
// else refused), and their pictures, text boxes, checkboxes, theme,
// properties and macro project come in.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/cell_store.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::error_text;

// Opens a corpus file in a fresh engine; false when the corpus lacks it.
bool open_corpus_file(Engine& engine, const std::string& relative) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / relative;
  // A missing file is not a failure: callers pass over it, so the tests can run with a partial
  // corpus.
  if (!fs::exists(file)) return false;
  CommandResult opened = engine_execute(engine, "file.open", {{"path", file.string()}});
  // A file that is there but does not open fails the test here, so callers may simply stop on
  // false without hiding the error.
  EXPECT_TRUE(opened) << relative << ": " << error_text(opened);
  return opened.ok();
}

// The engines start with a blank workbook, so the last document is taken as the one just opened.
const model::Workbook& opened_book(const Engine& engine) { return *engine.documents.back().workbook; }

// Opened queues one effect for the interface; GoTo succeeds inside the workbook and queues none.
// GoToFails and Refused both give an error and no effect, but only for Refused is the message
// checked.
enum class Follow { Opened, GoTo, GoToFails, Refused };

// An empty `detail` on a GoTo link leaves the shown sheet unchecked, as for WBScope.
struct CorpusLink {
  const char* sheet;
  const char* cell;
  const char* target;  // as the file writes it
  const char* tooltip;  // null: none
  Follow follow;
  const char* detail;  // Opened/GoTo: the sheet then shown; Refused: part of the message
};

struct LinkFile {
  const char* path;
  std::vector<CorpusLink> links;
};

// Targets are compared character for character, so quotes, backslashes, `#foo` and `?subject=`
// must survive the import. A `file:` target is refused for its scheme whatever follows:
// `#Sheet1!A1` at the end does not turn it into a go-to.
const LinkFile kLinkFiles[] = {
    {"calamine/hyperlinks.xlsx",
     {
         {"Links", "A1", "https://github.com/tafia/calamine", nullptr, Follow::Opened, ""},
         {"Links", "B1", "mailto:foo@example.com", "Email Foo", Follow::Opened, ""},
         {"Links", "C2", "mailto:foo@example.com", "Email Foo", Follow::Opened, ""},
         {"Links", "A2", "https://www.rust-lang.org/", "Rust homepage", Follow::Opened, ""},
         {"Links", "A3", "'Sheet2'!B5", nullptr, Follow::GoTo, "Sheet2"},
         {"Links", "A4", "file:///Book2.xlsx", nullptr, Follow::Refused, "\"file:\""},
         {"Links", "A5", "file:///..\\Sales\\Book2.xlsx", nullptr, Follow::Refused, "\"file:\""},
         {"Links", "A6", "file:///C:\\Temp\\Book1.xlsx", nullptr, Follow::Refused, "\"file:\""},
         {"Links", "A7", "file:///Book2.xlsx#Sheet1!A1", nullptr, Follow::Refused, "\"file:\""},
         {"Links", "A8", "file:///Book2.xlsx#'Sales Data'!A1:G5", nullptr, Follow::Refused, "\"file:\""},
     }},
    {"sheetjs/stress/hyperlink_stress_test_2011.xlsx",
     {
         {"Sheet1", "A1", "http://www.sheetjs.com", nullptr, Follow::Opened, ""},
         {"Sheet1", "A2", "http://oss.sheetjs.com", nullptr, Follow::Opened, ""},
         {"Sheet1", "A3", "http://oss.sheetjs.com#foo", nullptr, Follow::Opened, ""},
         {"Sheet1", "A4", "mailto:dev@sheetjs.com", nullptr, Follow::Opened, ""},
         {"Sheet1", "A5", "mailto:dev@sheetjs.com?subject=hyperlink", nullptr, Follow::Opened, ""},
         // No scheme: a place in the workbook, which go-to cannot find.
         {"Sheet1", "A6", "../../sheetjs/Documents/Test.xlsx", nullptr, Follow::GoToFails, ""},
         {"Sheet1", "A7", "http://sheetjs.com", "foo bar baz", Follow::Opened, ""},
     }},
    {"sheetjs/stress/internal_link.xlsx",
     {
         {"Sheet1", "A1", "Sheet2!A1", nullptr, Follow::GoTo, "Sheet2"},
         {"Sheet1", "A2", "WBScope", nullptr, Follow::GoTo, ""},
         // A name local to a sheet, written after it.
         {"Sheet1", "A3", "Sheet1!WSScope1", nullptr, Follow::GoTo, "Sheet1"},
         {"Sheet1", "A5", "Sheet1!A5", nullptr, Follow::GoTo, "Sheet1"},
     }},
};

size_t sheet_index_named(const model::Workbook& wb, const std::string& name) {
  for (size_t i = 0; i < wb.sheets.size(); ++i)
    if (wb.sheets[i]->name == name) return i;
  // Records the failure without returning, since the fatal ASSERT macros need a void function; the
  // 0 then lets the caller carry on.
  ADD_FAILURE() << "no sheet " << name;
  return 0;
}

// Opens the file and follows one of its links.
void check_corpus_link(const char* path, const CorpusLink& link) {
  SCOPED_TRACE(std::string(path) + " " + link.sheet + "!" + link.cell);
  // A new engine for each link, so the sheet shown by one go-to cannot make the check of the next
  // one pass.
  Engine engine = testing_support::engine_with_blank();
  if (!open_corpus_file(engine, path)) return;
  const model::Workbook& wb = opened_book(engine);
  const size_t sheet = sheet_index_named(wb, link.sheet);
  const core::CellRef cell = *core::parse_cell_ref(link.cell);
  const auto& links = wb.sheets[sheet]->hyperlinks;
  auto found = links.find(cell);
  // A fatal check, because the lines below dereference the iterator.
  ASSERT_NE(found, links.end());
  EXPECT_EQ(found->second.target, link.target);
  // A link without a tooltip must come in as no value, which is not the same as an empty text.
  EXPECT_EQ(found->second.tooltip, link.tooltip ? std::optional<std::string>(link.tooltip) : std::nullopt);

  // Drops whatever opening the file may have queued, so the counts below belong to the link alone.
  engine.ui_effects.clear();
  const CommandResult r = engine_execute(engine, "link.open", {{"sheet", link.sheet}, {"cell", link.cell}});
  switch (link.follow) {
    case Follow::Opened:
      // Has to stop here on failure, since value() is read next.
      ASSERT_TRUE(r) << error_text(r);
      EXPECT_EQ(r.value(), (json{{"opened", link.target}}));
      // The link is only handed to the interface as one queued effect, with the target unchanged.
      ASSERT_EQ(engine.ui_effects.size(), 1u);
      EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::OpenLink);
      EXPECT_EQ(engine.ui_effects[0].text, link.target);
      break;
    case Follow::GoTo:
      ASSERT_TRUE(r) << error_text(r);
      EXPECT_TRUE(engine.ui_effects.empty());
      if (*link.detail) {
        // The book is looked up again because link.open may have put another workbook in the
        // document.
        EXPECT_EQ(opened_book(engine).sheets[opened_book(engine).active_sheet]->name, link.detail);
      }
      break;
    case Follow::GoToFails:
      EXPECT_FALSE(r);
      EXPECT_TRUE(engine.ui_effects.empty());
      break;
    case Follow::Refused:
      ASSERT_FALSE(r);
      EXPECT_NE(error_text(r).find(link.detail), std::string::npos) << error_text(r);
      EXPECT_TRUE(engine.ui_effects.empty());
      break;
  }
  // Following a link never changes it.
  EXPECT_EQ(opened_book(engine).sheets[sheet]->hyperlinks.at(cell).target, link.target);
}

TEST(ObjectCorpus, LinksAreKeptAsWrittenAndFollowedAsTheCommandSays) {
  int checked = 0;
  for (const LinkFile& file : kLinkFiles) {
    // Tested here as well as in open_corpus_file, so that `checked` counts files and not links.
    if (!fs::exists(fs::path(VARNELL_CORPUS_DIR) / file.path)) continue;
    ++checked;
    for (const CorpusLink& link : file.links) check_corpus_link(file.path, link);
  }
  // Skips only when none of the files exist; one present file is enough for a real result.
  if (checked == 0) GTEST_SKIP() << "corpus absent";
}

// A link the file calls dangerous stays as written through a save, and is
// refused when followed from the file read back.
TEST(ObjectCorpus, DangerousTargetsSurviveASaveAndStayRefused) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::path(::testing::TempDir()) / ("object_corpus_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "links.xlsx";
  Engine engine = testing_support::engine_with_blank();
  const char* targets[] = {"javascript:alert(document.cookie)", "file:///etc/passwd", "FILE:C:/x.xlsx"};
  for (int i = 0; i < 3; ++i)
    testing_support::run_ok(engine, "insert.link", {{"cell", "A" + std::to_string(i + 1)}, {"target", targets[i]}});
  testing_support::run_ok(engine, "file.saveAs", {{"path", out.string()}});
  // A second engine, so the links checked below come from the saved file and not from the memory
  // of the first.
  Engine again = testing_support::engine_with_blank();
  ASSERT_TRUE(engine_execute(again, "file.open", {{"path", out.string()}}));
  for (int i = 0; i < 3; ++i) {
    const std::string cell = "A" + std::to_string(i + 1);
    SCOPED_TRACE(cell);
    const auto& links = opened_book(again).sheets[0]->hyperlinks;
    // Checked first because at() throws when the link is missing.
    ASSERT_EQ(links.count(*core::parse_cell_ref(cell)), 1u);
    EXPECT_EQ(links.at(*core::parse_cell_ref(cell)).target, targets[i]);
    const CommandResult r = engine_execute(again, "link.open", {{"cell", cell}});
    EXPECT_FALSE(r);
    // All three refusals share this wording, whatever the scheme.
    EXPECT_NE(error_text(r).find("aren't opened"), std::string::npos) << error_text(r);
  }
  // Checked once after the loop: none of the three attempts queued anything for the interface.
  EXPECT_TRUE(again.ui_effects.empty());
  fs::remove_all(dir);
}

// `check` runs on an engine that has just opened `path`, with the file as its last document.
struct ObjectFile {
  const char* path;
  std::function<void(const Engine&)> check;
};

const model::Sheet& first_sheet_of(const Engine& engine) { return *opened_book(engine).sheets.at(0); }

// The comparison adds 1 for a match and 0 otherwise; the text must match exactly.
size_t count_mime(const model::Sheet& sheet, const char* mime) {
  size_t n = 0;
  for (const model::Image& image : sheet.images) n += image.mime == mime;
  return n;
}

TEST(ObjectCorpus, PicturesShapesCheckboxesThemeAndProperties) {
  // A failed ASSERT inside one of these lambdas leaves only that lambda, so the loop below still
  // goes on to the next file.
  const ObjectFile files[] = {
      {"xlsxwriter/image06.xlsx",
       [](const Engine& e) {
         EXPECT_EQ(first_sheet_of(e).images.size(), 1u);
         EXPECT_EQ(count_mime(first_sheet_of(e), "image/png"), 1u);
         EXPECT_EQ(first_sheet_of(e).charts.size(), 1u);
       }},
      {"xlsxwriter/image_anchor07.xlsx",
       [](const Engine& e) {
         EXPECT_EQ(first_sheet_of(e).images.size(), 4u);
         // Two PNG and two JPEG pictures make up the four, so no picture is left with another
         // type.
         EXPECT_EQ(count_mime(first_sheet_of(e), "image/png"), 2u);
         EXPECT_EQ(count_mime(first_sheet_of(e), "image/jpeg"), 2u);
       }},
      {"xlsxwriter/hyperlink36.xlsx",
       [](const Engine& e) {
         // The picture's own click link is not part of the model.
         ASSERT_EQ(first_sheet_of(e).images.size(), 1u);
         EXPECT_EQ(first_sheet_of(e).images[0].alt, "red.png");
         EXPECT_EQ(first_sheet_of(e).charts.size(), 1u);
       }},
      {"xlsxwriter/embed_image06.xlsx",
       [](const Engine& e) { EXPECT_FALSE(first_sheet_of(e).cell_pictures->empty()); }},
      {"calamine/pictures_in_cell_and_over_cell.xlsx",
       [](const Engine& e) {
         // Pictures placed in cells and pictures lying over them are held in separate collections,
         // and this file must fill both.
         EXPECT_FALSE(first_sheet_of(e).cell_pictures->empty());
         EXPECT_FALSE(first_sheet_of(e).images.empty());
       }},
      {"xlsxwriter/background07.xlsx",
       [](const Engine& e) { EXPECT_FALSE(first_sheet_of(e).images.empty()); }},
      {"xlsxwriter/textbox19.xlsx",
       [](const Engine& e) {
         // The count is asserted before the first shape is indexed.
         ASSERT_EQ(first_sheet_of(e).shapes.size(), 1u);
         EXPECT_EQ(first_sheet_of(e).shapes[0].kind, model::ShapeKind::TextBox);
         EXPECT_EQ(first_sheet_of(e).shapes[0].text, "This is some text");
       }},
      {"xlsxwriter/checkbox07.xlsx",
       [](const Engine& e) {
         const model::Workbook& wb = opened_book(e);
         size_t boxes = 0;
         const model::Sheet& sheet = *wb.sheets[0];
         // No value when the sheet has no cells, hence the assertion before the bounds are used.
         const std::optional<core::RangeRef> used = model::cells_bounds(sheet.cells);
         ASSERT_TRUE(used);
         for (uint32_t row = used->start.row; row <= used->end.row; ++row)
           for (uint32_t col = used->start.col; col <= used->end.col; ++col) {
             // A checkbox is an ordinary cell whose number format is the text `checkbox`, so it is
             // found through its style and not among the shapes.
             if (model::style_at(*wb.styles, model::cell_style_index(sheet, row, col)).num_fmt.view() != "checkbox")
               continue;
             ++boxes;
             // Null when the cell stores no value; a checkbox must hold true or false, so a
             // formatted but empty cell fails too.
             const core::Value* value = model::value_ref_at(sheet, row, col);
             EXPECT_TRUE(value && value->is_bool()) << row << "," << col;
           }
         // Without this the test would pass when no cell at all had the format.
         EXPECT_GT(boxes, 0u);
       }},
      {"xlsxwriter/theme02.xlsx",
       [](const Engine& e) { EXPECT_FALSE(opened_book(e).theme->name.empty()); }},
      {"xlsxwriter/properties01.xlsx",
       [](const Engine& e) {
         const model::DocProps& p = opened_book(e).props;
         EXPECT_EQ(p.title, "This is an example spreadsheet");
         EXPECT_EQ(p.subject, "With document properties");
         EXPECT_EQ(p.author, "Someone");
         EXPECT_EQ(p.keywords, "Sample, Example, Properties");
         EXPECT_EQ(p.description, "Created with Perl and Excel::Writer::XLSX");
       }},
      {"xlsxwriter/macro04.xlsm",
       [](const Engine& e) {
         ASSERT_TRUE(opened_book(e).vba_project);
         // run_ok needs an engine it can change. The cast is allowed because the object passed in
         // by the loop below is not const.
         Engine& engine = const_cast<Engine&>(e);
         const json listed = testing_support::run_ok(engine, "view.macros", json::object());
         EXPECT_NE(listed.dump().find("VBA"), std::string::npos) << listed.dump();
       }},
  };
  int checked = 0;
  for (const ObjectFile& file : files) {
    SCOPED_TRACE(file.path);
    // Opened separately for each file, so a sheet or document from one file cannot satisfy the
    // check of another.
    Engine engine = testing_support::engine_with_blank();
    if (!open_corpus_file(engine, file.path)) continue;
    ++checked;
    file.check(engine);
  }
  // As with the links, a partial corpus still counts as a run.
  if (checked == 0) GTEST_SKIP() << "corpus absent";
}

}  // namespace
}  // namespace engine
