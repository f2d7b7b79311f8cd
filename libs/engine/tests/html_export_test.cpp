// The web page of a sheet, the HTML table of a copy, and the file commands
// that write web pages.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell_fixture.h"
#include "engine/cmd/clipboard/html_clipboard_table.h"
#include "engine/cmd/file/file_commands.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine/file/file_read.h"
#include "engine/file/html_cells.h"
#include "engine/file/html_document.h"
#include "engine/file/workbook_encode.h"
#include "engine_test_support.h"
#include "leftover_temps.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testcells::at;
using testcells::rr;

// Checks the HTML made from sheets along three paths: the full page of a sheet, the table put on
// the clipboard, and the file commands that save or return pages. The page and clipboard tests
// compare whole strings, so the small helpers here spell out the expected markup byte by byte, and
// a change in the writer's style text or attribute order must be repeated in them. The command
// tests instead take their expected page from the writer itself and check paths, sheet choice and
// document state.
std::string cell_css(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  std::string css;
  append_cell_css(css, wb, sheet, row, col);
  return css;
}

std::string html_escape(std::string_view text) {
  std::string out;
  append_html_escaped(out, text);
  return out;
}

const std::string kTail = "</table></body></html>";

// The title goes in as given, so a test passes it already escaped.
std::string head(std::string_view title) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + std::string(title) +
         "</"
         "title><style>table{border-collapse:collapse;font-family:Calibri,Carlito,Arial,sans-serif;font-size:"
         "11pt}td{border:1px solid #d4d4d4;padding:2px 4px;white-space:nowrap}</style></head><body><table>";
}

// `css` and `text` must be in their final, escaped form. `span` follows the style attribute
// directly and so has to begin with a space.
std::string td(std::string_view css, std::string_view text, std::string_view span = "") {
  return "<td style=\"" + std::string(css) + "\"" + std::string(span) + ">" + std::string(text) + "</td>";
}

model::Workbook one_sheet_book(std::string name = "Sheet1") {
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[0]).name = std::move(name);
  return wb;
}

model::Sheet& sheet0(model::Workbook& wb) { return model::make_sheet_mut(wb.sheets[0]); }

// A failed write is recorded without stopping the test, and the empty string returned then makes
// the caller's comparison fail too.
std::string page(const model::Workbook& wb, size_t sheet = 0) {
  Outcome<std::string> html = write_html_document(wb, sheet);
  EXPECT_TRUE(html) << engine_error_display(html.error());
  return html ? html.value() : std::string();
}

TEST(HtmlDocument, EmptySheetTitleAndMissingSheet) {
  const model::Workbook wb = one_sheet_book("R&D <\"Q1\"> Tom's");
  EXPECT_EQ(page(wb), head("R&amp;D &lt;&quot;Q1&quot;&gt; Tom's") + kTail);
  // A sheet index past the end is not an error: the result is a success with an empty text.
  EXPECT_EQ(page(wb, 1), "");

  model::Workbook past = one_sheet_book();
  // Encoding by file name takes the active sheet, so an active sheet that does not exist gives
  // empty bytes in the same way.
  past.active_sheet = 3;
  auto encoded = encode_workbook(past, "out.html");
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded.value().bytes, "");
}

TEST(HtmlDocument, TextsEscapedAndNumbersShownThroughTheirFormats) {
  model::Workbook wb = one_sheet_book();
  const uint32_t percent = testcells::format_style(wb, "0.00%");
  const uint32_t date = testcells::format_style(wb, "yyyy-mm-dd");
  testcells::put(wb, 0, "A1", testcells::text("a<b & \"c\"\r\nd 'e'"));
  testcells::put(wb, 0, "B1", testcells::number(2));
  testcells::put(wb, 0, "A2", testcells::number(0.5, percent));
  testcells::put(wb, 0, "B2", testcells::number(45000, date));
  testcells::put(wb, 0, "C2", model::Cell{core::Value::boolean(true), nullptr, 0});
  // The used range is A1:C2, so the absent C1 still gets an empty cell. Line breaks and
  // apostrophes pass through unchanged, and the boolean is aligned left like a text.
  EXPECT_EQ(page(wb), head("Sheet1") + "<tr>" +
                          td("text-align:left;", "a&lt;b &amp; &quot;c&quot;\r\nd 'e'") +
                          td("text-align:right;", "2") + td("text-align:left;", "") + "</tr><tr>" +
                          td("text-align:right;", "50.00%") + td("text-align:right;", "2023-03-15") +
                          td("text-align:left;", "TRUE") + "</tr>" + kTail);
}

TEST(HtmlDocument, MergedAreasSpanTheirFullSizeAndHiddenRowsAreLeftOut) {
  model::Workbook wb = one_sheet_book();
  model::Sheet& s = sheet0(wb);
  s.merges = {rr("A1:B2"), rr("C2:C3")};
  // Rows are counted from zero here, so this hides row 2, which holds the first cell of the merge
  // C2:C3.
  s.rows.mut().entry(1).hidden = true;
  testcells::put(wb, 0, "A1", testcells::text("m"));
  testcells::put(wb, 0, "B3", testcells::text("x"));
  testcells::put(wb, 0, "C3", testcells::text("covered"));
  const std::string left = "text-align:left;";
  // A1 keeps rowspan 2 although row 2 is not written. In row 3, C3 is covered by its merge and
  // gives no cell, so its text does not appear and the row has two cells.
  EXPECT_EQ(page(wb), head("Sheet1") + "<tr>" + td(left, "m", R"( rowspan="2" colspan="2")") + td(left, "") +
                          "</tr><tr>" + td(left, "") + td(left, "x") + "</tr>" + kTail);

  // An area reaching past the used range keeps its full size.
  model::Workbook wide = one_sheet_book();
  sheet0(wide).merges = {rr("A1:D9")};
  testcells::put(wide, 0, "A1", testcells::number(7));
  // The used range is A1 alone, so one table row is written even though the cell spans nine.
  EXPECT_EQ(page(wide), head("Sheet1") + "<tr>" +
                            td("text-align:right;", "7", R"( rowspan="9" colspan="4")") + "</tr>" + kTail);
}

TEST(HtmlDocument, ShownFormulasUnlessHiddenByProtection) {
  model::Workbook wb = one_sheet_book();
  model::Style hidden = model::style_default();
  hidden.protection.hidden = true;
  const uint32_t hidden_style = testcells::intern(wb, hidden);
  testcells::put(wb, 0, "A1", testcells::number(1));
  model::Cell plain = testcells::formula_cell("A1+1");
  // No engine calculates this workbook, so the results of the formulas are stored by hand: 1+1 = 2
  // here and 1*3 = 3 for C1.
  plain.value = core::Value::number(2);
  testcells::put(wb, 0, "B1", plain);
  model::Cell secret = testcells::formula_cell("A1*3", hidden_style);
  secret.value = core::Value::number(3);
  testcells::put(wb, 0, "C1", secret);
  sheet0(wb).show_formulas = true;  // alignment still follows the stored value
  const std::string row_shown = "<tr>" + td("text-align:right;", "1") + td("text-align:right;", "=A1+1") +
                                td("text-align:right;", "=A1*3") + "</tr>";
  // The hidden flag has no effect while the sheet is unprotected, so C1 shows its formula too.
  EXPECT_EQ(page(wb), head("Sheet1") + row_shown + kTail);

  // Protecting the sheet brings the flag into force: C1 falls back to its value 3, while B1, whose
  // style lacks the flag, still shows its formula.
  sheet0(wb).protection = model::SheetProtection{};
  EXPECT_EQ(page(wb), head("Sheet1") + "<tr>" + td("text-align:right;", "1") +
                          td("text-align:right;", "=A1+1") + td("text-align:right;", "3") + "</tr>" + kTail);

  sheet0(wb).show_formulas = false;
  EXPECT_EQ(page(wb), head("Sheet1") + "<tr>" + td("text-align:right;", "1") + td("text-align:right;", "2") +
                          td("text-align:right;", "3") + "</tr>" + kTail);
}

TEST(HtmlDocument, RowLimitCountsTheUsedRange) {
  struct Case {
    const char* first;
    const char* last;
    std::string message;  // empty: the page is written
  };
  const std::string too_tall =
      "the sheet is too tall for a web page (100002 rows, at most 100001). Save as .xlsx or "
      "CSV instead.";
  // Rows count from the first used one to the last, both included. B5 to A100006 is 100006-5+1 =
  // 100002 rows and refused; A100000 to A200000 is 100001 and just fits, however far down it lies.
  const Case cases[] = {
      {"A1", "A100001", ""},
      {"A1", "A100002", too_tall},
      {"B5", "A100006", too_tall},
      {"A100000", "A200000", ""},
  };
  for (const Case& c : cases) {
    model::Workbook wb = one_sheet_book();
    testcells::put(wb, 0, c.first, testcells::number(1));
    testcells::put(wb, 0, c.last, testcells::number(2));
    Outcome<std::string> html = write_html_document(wb, 0);
    if (c.message.empty()) {
      ASSERT_TRUE(html) << c.last;
      // Comparing the end of the page proves that the last row was written and the table closed.
      EXPECT_TRUE(html.value().ends_with(td("text-align:right;", "2") + "</tr>" + kTail));
    } else {
      ASSERT_FALSE(html) << c.last;
      EXPECT_EQ(engine_error_display(html.error()), c.message);
      // The limit must reach the caller through the encoder with the same message.
      auto encoded = encode_workbook(wb, "big.html");
      ASSERT_FALSE(encoded);
      EXPECT_EQ(engine_error_display(encoded.error()), c.message);
    }
  }
}

TEST(HtmlDocument, ByteLimitStopsAWideSheet) {
  model::Workbook wb = one_sheet_book();
  const std::string long_text(600'000, 'x');
  testcells::put(wb, 0, "A1", testcells::text(long_text));
  testcells::put(wb, 0, "A2", testcells::text(long_text));
  testcells::put(wb, 0, "A3", testcells::text(long_text));
  // One row of 600,000 bytes fits in 1,048,576 and the second takes the page to over 1,200,000,
  // hence the stop at row 2. All three rows need a little over 1,800,000, which the 2,000,000
  // below allows.
  Outcome<std::string> html = write_html_document(wb, 0, 1'048'576);
  ASSERT_FALSE(html);
  EXPECT_EQ(engine_error_display(html.error()),
            "the file is too large: the web page would be more than 1 MiB (stopped at row 2); export a "
            "smaller range");
  EXPECT_TRUE(write_html_document(wb, 0, 2'000'000));
}

TEST(HtmlCells, CssDeclarationsInOrder) {
  model::Workbook wb = one_sheet_book();
  // Starts from the default style, applies one change and returns the index under which the
  // workbook stores the result. Cells refer to styles by that index.
  auto style = [&](auto change) {
    model::Style s = model::style_default();
    change(s);
    return testcells::intern(wb, s);
  };
  const uint32_t bold_red = style([](model::Style& s) {
    s.font.bold = true;
    s.font.color = model::Color::from_rgb(0xFF0000);
  });
  const uint32_t italic_fill = style([](model::Style& s) {
    s.font.italic = true;
    s.fill.pattern = model::PatternType::Solid;
    // Theme colour 4 without a tint comes out as #156082 in the expected text.
    s.fill.fg = model::Color::from_theme(4, 0);
  });
  const uint32_t unfilled = style([](model::Style& s) {
    s.fill.fg = model::Color::from_rgb(0x00FF00);    // no pattern: no background
    s.font.color = model::Color::from_theme(13, 0);  // past the theme: black
  });
  const uint32_t centred = style([](model::Style& s) { s.align.h = model::HAlign::Center; });
  const uint32_t left = style([](model::Style& s) { s.align.h = model::HAlign::Left; });
  const uint32_t right = style([](model::Style& s) { s.align.h = model::HAlign::Right; });
  const uint32_t justify = style([](model::Style& s) { s.align.h = model::HAlign::Justify; });
  const uint32_t row_style = style([](model::Style& s) { s.font.italic = true; });
  const uint32_t col_style = style([](model::Style& s) { s.font.bold = true; });

  model::Sheet& s = sheet0(wb);
  // Zero-based again: this is row 10 and the next line is column H, so H10 has both styles, H11
  // the column's and B11 neither.
  s.rows.mut().entry(9).style = row_style;
  s.cols.mut().entry(7).style = col_style;
  struct Case {
    const char* a1;
    std::optional<model::Cell> cell;
    std::string css;
  };
  // The order is fixed: font, text colour, background, alignment. Left, centre and right are used
  // as set; otherwise numbers go right and texts left, so the justified number in A8 goes right.
  // In H10 the row style replaces the column style and is not mixed with it, so bold is missing
  // there.
  const Case cases[] = {
      {"A1", testcells::text("t", bold_red), "font-weight:bold;color:#FF0000;text-align:left;"},
      {"A2", testcells::number(1, bold_red), "font-weight:bold;color:#FF0000;text-align:right;"},
      {"A3", testcells::text("t", italic_fill), "font-style:italic;background:#156082;text-align:left;"},
      {"A4", testcells::text("t", unfilled), "color:#000000;text-align:left;"},
      {"A5", testcells::number(1, centred), "text-align:center;"},
      {"A6", testcells::number(1, left), "text-align:left;"},
      {"A7", testcells::text("t", right), "text-align:right;"},
      {"A8", testcells::number(1, justify), "text-align:right;"},
      {"A9", testcells::text("t", 9999), "text-align:left;"},       // past the style table: style 0
      {"H10", std::nullopt, "font-style:italic;text-align:left;"},  // row before column
      {"H11", std::nullopt, "font-weight:bold;text-align:left;"},
      {"B11", std::nullopt, "text-align:left;"},
  };
  for (const Case& c : cases) {
    // Cases without a cell put nothing in the sheet, because a stored cell would bring its own
    // style index and the row and column styles would go untested.
    if (c.cell) testcells::put(wb, 0, c.a1, *c.cell);
  }
  for (const Case& c : cases) {
    const core::CellRef ref = at(c.a1);
    EXPECT_EQ(cell_css(wb, *wb.sheets[0], ref.row, ref.col), c.css) << c.a1;
  }
}

TEST(HtmlCells, EscapeReplacesFourCharacters) {
  // Text that already looks escaped is escaped again: the & of `&lt;` becomes `&amp;`, so the
  // reader sees exactly what the cell holds. The apostrophe and the line break stay.
  EXPECT_EQ(html_escape("&lt; <a href=\"x\">it's</a>\n&"),
            "&amp;lt; &lt;a href=&quot;x&quot;&gt;it's&lt;/a&gt;\n&amp;");
  EXPECT_EQ(html_escape(""), "");
  EXPECT_EQ(html_escape("plain"), "plain");
}

TEST(HtmlClipboardTable, LimitsGiveNoHtml) {
  model::Workbook wb = one_sheet_book();
  testcells::put(wb, 0, "A1", testcells::number(1));
  // Both limits are met exactly here: 10,000 cells, and 4,194,304 as the last argument. One more
  // in that argument gives no table.
  EXPECT_TRUE(write_html_clipboard_table(wb, 0, rr("A1:A10000"), 4'194'304));
  EXPECT_FALSE(write_html_clipboard_table(wb, 0, rr("A1:A10000"), 4'194'305));
  // 5,001 rows by 2 columns is 10,002 cells, just past the limit. The next line asks for a sheet
  // that does not exist, which also gives no table.
  EXPECT_FALSE(write_html_clipboard_table(wb, 0, rr("A1:B5001"), 0));
  EXPECT_FALSE(write_html_clipboard_table(wb, 1, rr("A1"), 0));
  // A huge range is counted as its 2,000 by 1,000 corner, which is still too many cells.
  EXPECT_FALSE(write_html_clipboard_table(wb, 0, rr("A1:XFD1048576"), 0));
  // Ten texts of 500,000 bytes fit the cell count but not the HTML's own cap.
  const std::string long_text(500'000, 'y');
  for (int row = 1; row <= 10; ++row)
    testcells::put(wb, 0, "C" + std::to_string(row), testcells::text(long_text));
  // Eight texts come to 4,000,000 bytes and still pass; ten come to 5,000,000 and do not.
  EXPECT_TRUE(write_html_clipboard_table(wb, 0, rr("C1:C8"), 0));
  EXPECT_FALSE(write_html_clipboard_table(wb, 0, rr("C1:C10"), 0));
}

TEST(HtmlClipboardTable, MergedAreaSpansOnlyVisibleRowsAndBreaksLines) {
  model::Workbook wb = one_sheet_book();
  sheet0(wb).merges = {rr("A1:B2")};
  sheet0(wb).rows.mut().entry(1).hidden = true;
  testcells::put(wb, 0, "A1", testcells::text("one\r\ntwo\rthree\nfour"));
  // Unlike the page, the table counts visible rows in a span: A1:B2 with row 2 hidden gives
  // rowspan 1, and the attribute is written even so. A carriage return with a line feed makes one
  // break, and either of them alone makes one as well.
  auto html = write_html_clipboard_table(wb, 0, rr("A1:B3"), 0);
  ASSERT_TRUE(html);
  // Each cell carries its border and padding inline, since a bare table has no style sheet to take
  // them from.
  const std::string cell = R"(<td style="border:1px solid #d4d4d4;padding:2px 4px;white-space:pre-wrap;)";
  EXPECT_EQ(
      *html,
      R"(<table style="border-collapse:collapse;font-family:Calibri,Carlito,Arial,sans-serif;font-size:11pt"><tr>)" +
          cell + R"(text-align:left;" rowspan="1" colspan="2">one<br>two<br>three<br>four</td></tr><tr>)" +
          cell + R"(text-align:left;"></td>)" + cell + R"(text-align:left;"></td></tr></table>)");
}

class HtmlFileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder, which TearDown deletes whole.
    dir_ = fs::path(::testing::TempDir()) / ("html_export_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    engine_ = testing_support::engine_with_blank();
    // The workbook is copied, changed and then put in place of the document's own, so the engine's
    // blank workbook is not edited through its pointer.
    auto wb = std::make_shared<model::Workbook>(*engine_.documents[0].workbook);
    testcells::put(*wb, 0, "A1", testcells::text("<b>"));
    wb->sheets.emplace_back(model::sheet_new("Second"));
    testcells::put(*wb, 1, "B2", testcells::number(5));
    engine_.documents[0].workbook = std::move(wb);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Uses the writer under test, so a match shows that a command delivered the right page, not that
  // the HTML is right. The tests above cover that.
  std::string expected_page(size_t sheet) {
    return write_html_document(*engine_.documents[0].workbook, sheet).value();
  }
  fs::path dir_;
  Engine engine_;
};

TEST_F(HtmlFileCommands, ExportHtmlWritesThePageOfTheChosenSheet) {
  const std::string first = expected_page(0);
  // Anchors the comparisons below in real content: without this check, an empty page on both sides
  // would pass.
  EXPECT_NE(first.find(td("text-align:left;", "&lt;b&gt;")), std::string::npos) << first;

  struct Case {
    std::string path;
    nlohmann::json sheet;
    std::string written;
    size_t page;
  };
  const std::string base = (dir_ / "page").string();
  // `.html` is added unless the path already ends in it in lower case, so `page.HTML` becomes
  // `page.HTML.html`. A sheet is found by name without regard to case or by zero-based index, so
  // "second" and 1 choose the same one.
  const Case cases[] = {
      {base, nullptr, base + ".html", 0},
      {base + ".html", nullptr, base + ".html", 0},
      {base + ".HTML", nullptr, base + ".HTML.html", 0},
      {base + "2", "second", base + "2.html", 1},
      {base + "3", 1, base + "3.html", 1},
  };
  for (const Case& c : cases) {
    nlohmann::json params{{"path", c.path}};
    // Without the parameter the active sheet is exported, here the first.
    if (!c.sheet.is_null()) params["sheet"] = c.sheet;
    auto exported = engine_execute(engine_, "file.exportHtml", params);
    ASSERT_TRUE(exported) << engine_error_display(exported.error());
    const std::string expected = expected_page(c.page);
    EXPECT_EQ(exported.value(), (nlohmann::json{{"bytes", expected.size()}, {"path", c.written}}));
    EXPECT_EQ(read_file_limited(c.written).value(), expected) << c.path;
    // The folder must hold no temporary file once the export is done.
    EXPECT_TRUE(engine_test::leftover_temporaries(fs::path(c.written).parent_path()).empty());
  }
  // Exporting the second sheet must not make it active, and an export does not count as saving the
  // document.
  EXPECT_EQ(engine_.documents[0].workbook->active_sheet, 0u);
  EXPECT_TRUE(engine_.documents[0].dirty());

  auto bad_sheet = engine_execute(engine_, "file.exportHtml", {{"path", base}, {"sheet", "Nope"}});
  EXPECT_FALSE(bad_sheet);
  // A missing folder makes the export fail and is not created on the way.
  auto no_folder = engine_execute(engine_, "file.exportHtml", {{"path", (dir_ / "none" / "p").string()}});
  ASSERT_FALSE(no_folder);
  EXPECT_FALSE(fs::exists(dir_ / "none"));
}

TEST_F(HtmlFileCommands, SaveAsAndSaveBytesWriteWebPages) {
  const std::string expected = expected_page(0);
  // Both endings give the same page. The loop reuses one engine, so the second pass also runs on a
  // document that has been exported before.
  for (const char* name : {"book.html", "book.htm"}) {
    const std::string path = (dir_ / name).string();
    auto saved = engine_execute(engine_, "file.saveAs", {{"path", path}});
    ASSERT_TRUE(saved) << engine_error_display(saved.error());
    EXPECT_EQ(read_file_limited(path).value(), expected) << name;
    // A web page is an export: the document keeps its changes and its path.
    EXPECT_TRUE(engine_.documents[0].dirty());
    EXPECT_FALSE(engine_.documents[0].path);
  }

  auto bytes = engine_execute(engine_, "file.saveBytes", {{"format", "html"}});
  ASSERT_TRUE(bytes) << engine_error_display(bytes.error());
  // The document has no path, so the file name is built from its default title and the format.
  EXPECT_EQ(bytes.value()["name"], "Book1.html");
  // `bytes` holds the length of the page before encoding, while the content itself travels in
  // `base64`.
  EXPECT_EQ(bytes.value()["bytes"], expected.size());
  EXPECT_EQ(base64_decode_text(bytes.value()["base64"].get<std::string>()), expected);
}

}  // namespace
}  // namespace engine
