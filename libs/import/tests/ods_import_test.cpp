/*
 * Drives import_ods() with small spreadsheets put together in memory, then with files from a
 * corpus on disk. The helpers nest: sheet() wraps row XML in a table, ods_package() wraps that in
 * a document and zips it, and import_ods() reads the resulting bytes. What comes back is reduced
 * to a string, by describe_cell() for a cell or error_of() for a failure, so tables of cases can
 * be compared with plain equality. The tests share no mutable state and can run in any order; the
 * corpus test skips itself when its folder doesn't exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cell_ref.h"
#include "import/ods/ods_import.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "package/sniff.h"
#include "package/zip/zip_writer.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace imports {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMime = "application/vnd.oasis.opendocument.spreadsheet";

// The body goes in unescaped between the office:body tags, so a caller can pass malformed XML on
// purpose. The prefixes office, table, text and calcext are bound here, and a body that uses
// another prefix has to declare it itself. The mimetype is a parameter so that a test can spoil
// it. An empty manifest means no manifest entry is written.
std::string ods_package(const std::string& body, const std::string& manifest = "",
                        const char* mimetype = kMime) {
  const std::string content =
      "<?xml version=\"1.0\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
      "<office:body>" +
      body + "</office:body></office:document-content>";
  package::ZipWriter zip;
  // The mimetype entry goes in first, where the ODF packaging rules want it. The checks are EXPECT
  // and not ASSERT because ASSERT returns without a value, which doesn't compile in a function
  // that returns a string.
  EXPECT_TRUE(zip.add_entry("mimetype", mimetype));
  if (!manifest.empty()) {
    EXPECT_TRUE(zip.add_entry("META-INF/manifest.xml", manifest));
  }
  EXPECT_TRUE(zip.add_entry("content.xml", content));
  return zip.finish().value();
}

// The name is pasted into the attribute as it stands, so a quote, an ampersand or a less-than sign
// in it must already be escaped.
std::string sheet(const std::string& rows, const std::string& name = "S") {
  return "<office:spreadsheet><table:table table:name=\"" + name + "\">" + rows +
         "</table:table></office:spreadsheet>";
}

// Gives text in single quotes, numbers as std::to_string prints them, and booleans as TRUE or
// FALSE. to_string fixes six decimals, so 2.5 reads "2.500000" and differences below that are
// invisible. A nonzero style adds its number format in brackets. A cell that exists without such a
// value gives an empty string, which keeps it apart from "(none)". The address must parse, since
// the result is dereferenced unchecked.
std::string describe_cell(const model::Workbook& wb, size_t s, const char* a1) {
  const core::CellRef at = *core::parse_cell_ref(a1);
  const model::CellView c = model::find_cell(wb.sheets[s]->cells, at.row, at.col);
  if (!c) return "(none)";
  const core::Value& v = c.value();
  std::string out;
  if (v.is_text())
    out = "'" + std::string(v.as_text()) + "'";
  else if (v.is_number())
    out = std::to_string(v.as_number());
  else if (v.is_bool())
    out = v.as_bool() ? "TRUE" : "FALSE";
  if (c.style()) out += " [" + std::string(model::style_at(*wb.styles, c.style()).num_fmt.view()) + "]";
  return out;
}

// Success becomes the word "ok", so accepted and refused input can share a table of expected
// strings.
std::string error_of(const std::string& file) {
  auto r = import_ods(file);
  return r ? "ok" : r.error().text;
}

TEST(OdsImport, CellValues) {
  struct Case {
    const char* cell;  // the attributes and content of one table:table-cell
    std::string expected;
  };
  // Dates are expected as serial day numbers: 2024-01-01 is 45292, so 2024-02-29 is 59 days later,
  // 45351. A time is a fraction of a day: PT36H30M is 36.5 / 24 = 1.520833, and half a second past
  // six adds 0.5 / 86400 to 0.25, giving .250006. Values that don't convert fall back to the
  // displayed text, or else to the raw attribute: 1e400 overflows a double and stays as text, and
  // 29 February 2023 doesn't exist, so "bad" is kept.
  const Case cases[] = {
      {"office:value-type=\"float\" office:value=\"2.5\"", "2.500000"},
      {"office:value-type=\"currency\" office:value=\"5\"", "5.000000"},
      {"office:value-type=\"percentage\" office:value=\"0.125\"", "0.125000 [0.00%]"},
      {"office:value-type=\"float\" office:value=\"1e400\"", "'1e400'"},
      {"office:value-type=\"float\"", "'[Unsupported ODS value]'"},
      {"office:value-type=\"date\" office:date-value=\"2024-02-29\"", "45351.000000 [yyyy-mm-dd]"},
      {"office:value-type=\"date\" office:date-value=\"2023-02-29\"><text:p>bad</text:p", "'bad'"},
      {"office:value-type=\"date\" office:date-value=\"2024-01-05T06:00:00.5\"",
       "45296.250006 [yyyy-mm-dd hh:mm:ss.000]"},
      {"office:value-type=\"date\" office:date-value=\"2024-01-05T10:00:00Z\"", "'2024-01-05T10:00:00Z'"},
      {"office:value-type=\"time\" office:time-value=\"PT36H30M\"", "1.520833 [[h]:mm:ss.000]"},
      {"office:value-type=\"time\" office:time-value=\"-PT1H\"", "-0.041667 [[h]:mm:ss.000]"},
      {"office:value-type=\"time\" office:time-value=\"P1Y\"", "'P1Y'"},
      {"office:value-type=\"boolean\" office:boolean-value=\"true\"", "TRUE"},
      {"office:value-type=\"boolean\" office:boolean-value=\"maybe\"><text:p>per<text:s/>haps</text:p",
       "'per haps'"},
      {"office:value-type=\"float\" office:value=\"3\"><text:p>three<text:s "
       "text:c=\"5\"/>x</text:p><text:p>y</text:p",
       "3.000000"},
      {"office:value-type=\"string\" office:string-value=\"given\"><text:p>shown</text:p", "'given'"},
      {"office:value-type=\"string\"><text:p>  a   b\n  </text:p", "'a b'"},
      {"office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/>b</text:p", "'a  b'"},
      {"office:value-type=\"string\"><text:p>x</text:p><text:p>y</text:p", "'x\ny'"},
      {"office:value-type=\"string\"><text:p>a<text:span>b</text:span>&amp;&#x41;</text:p", "'ab&A'"},
      {"table:formula=\"of:=1/0\" office:value-type=\"float\"", "'[Unavailable ODS formula result]'"},
      {"table:formula=\"of:=NA()\" office:value-type=\"float\" office:value=\"0\" "
       "calcext:value-type=\"error\">"
       "<text:p>#N/A</text:p",
       "'#N/A'"},
      {"><text:p>plain</text:p", "'plain'"},
  };
  // Cells written with content need an end tag.
  std::string fixed;
  // A case with a '>' in it closes the start tag itself and leaves off the last '>' of its
  // content, which is added here together with the end tag. So
  // `office:value-type="string"><text:p>x</text:p` becomes a complete element, while a case of
  // attributes alone is closed with "/>". Each case gets its own row, which puts case i in cell
  // A(i+1).
  for (const Case& c : cases) {
    const std::string cell = c.cell;
    fixed += "<table:table-row><table:table-cell " + cell +
             (cell.find('>') == std::string::npos ? "/>" : "></table:table-cell>") + "</table:table-row>";
  }
  auto r = import_ods(ods_package(sheet(fixed)));
  ASSERT_TRUE(r) << r.error().text;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string a1 = "A" + std::to_string(i + 1);
    EXPECT_EQ(describe_cell(r->workbook, 0, a1.c_str()), cases[i].expected) << cases[i].cell;
  }
  // Several cases above can't be converted, yet the notice about them must appear once for the
  // whole import and not once per cell.
  size_t unsupported = 0;
  for (const std::string& n : r->notices)
    unsupported += n.starts_with("Some ODS values or formula caches") ? 1 : 0;
  EXPECT_EQ(unsupported, 1u);
  EXPECT_TRUE(r->notices[0].starts_with("ODS data-only import"));
}

// Covers repeat counts that have to be expanded, a merge, and counts so large that expanding them
// would take far too long.
TEST(OdsImport, RepeatsSpansAndFloods) {
  // Row 1 has an empty A1 and a value in B1 spanning three columns and two rows, hence the merge
  // B1:D2. Rows 2 to 4 come from one row repeated three times, with "r" in A and B. The last row
  // repeats 16384 empty cells 1048570 times, about 17 billion cells that still lie inside the
  // sheet, as 4 + 1048570 is below 1048576.
  const std::string rows =
      "<table:table-row><table:table-cell/><table:table-cell table:number-columns-spanned=\"3\" "
      "table:number-rows-spanned=\"2\" office:value-type=\"float\" "
      "office:value=\"1\"/><table:covered-table-cell "
      "table:number-columns-repeated=\"2\"/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
      "table:number-columns-repeated=\"2\" "
      "office:value-type=\"string\"><text:p>r</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
      "table:number-columns-repeated=\"16384\"/></table:table-row>";
  // CPU time of this thread is measured instead of elapsed time, so a busy machine doesn't fail
  // the test. The limit also covers building the package.
  const double start = testsupport::thread_cpu_seconds();
  auto r = import_ods(ods_package(sheet(rows)));
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_LT(testsupport::thread_cpu_seconds() - start, 1.0);
  const model::Sheet& s = *r->workbook.sheets[0];
  EXPECT_EQ(s.merges, (std::vector<core::RangeRef>{*core::parse_range_ref("B1:D2")}));
  EXPECT_EQ(describe_cell(r->workbook, 0, "B1"), "1.000000");
  EXPECT_EQ(describe_cell(r->workbook, 0, "A2"), "'r'");
  EXPECT_EQ(describe_cell(r->workbook, 0, "B4"), "'r'");
  // Empty repeated cells must leave nothing behind in the store.
  EXPECT_EQ(describe_cell(r->workbook, 0, "A5"), "(none)");

  struct Case {
    const char* name;
    std::string rows;
    std::string error;
  };
  // The counts sit just past the limits. 1048577 rows is one more than a sheet has, and one empty
  // cell followed by 16384 filled ones needs 16385 columns. A cell two columns wide repeated twice
  // would merge A1:B1 and B1:C1, which share B1. 1000 rows of 1001 cells fit the sheet but make
  // 1001000 cells, over the million allowed.
  const Case errors[] = {
      {"a value past the last row",
       "<table:table-row table:number-rows-repeated=\"1048577\"><table:table-cell "
       "office:value-type=\"float\" "
       "office:value=\"1\"/></table:table-row>",
       "ODS exceeds worksheet height"},
      {"a value past the last column",
       "<table:table-row><table:table-cell/><table:table-cell table:number-columns-repeated=\"16384\" "
       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>",
       "ODS row exceeds worksheet width"},
      {"repeat 0", "<table:table-row table:number-rows-repeated=\"0\"/>",
       "ODS repeat or span exceeds worksheet bounds"},
      {"repeat -1", "<table:table-row table:number-rows-repeated=\"-1\"/>",
       "invalid ODS repeat or span count"},
      {"repeat 1x", "<table:table-row table:number-rows-repeated=\"1x\"/>",
       "invalid ODS repeat or span count"},
      {"a repeated span",
       "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" "
       "table:number-columns-repeated=\"2\" "
       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>",
       "repeated ODS cells have overlapping merges"},
      {"too many cells",
       "<table:table-row table:number-rows-repeated=\"1000\"><table:table-cell "
       "table:number-columns-repeated=\"1001\" "
       "office:value-type=\"float\" office:value=\"1\"/></table:table-row>",
       "ODS expands beyond the import limit (1 million cells, 100000 merges or 64 MiB of text)"},
  };
  for (const Case& c : errors) EXPECT_EQ(error_of(ods_package(sheet(c.rows))), c.error) << c.name;
  // An explicit plus sign is accepted in a count, unlike the minus sign and the trailing letter
  // above.
  EXPECT_EQ(error_of(ods_package(sheet("<table:table-row table:number-rows-repeated=\"+3\"/>"))), "ok");
}

TEST(OdsImport, DocumentAndPackageErrors) {
  const std::string ok_rows = "<table:table-row><table:table-cell/></table:table-row>";
  struct Case {
    const char* name;
    std::string file;
    std::string error;
  };
  // An empty expected error means that just the "ODS: " prefix is compared, which keeps the test
  // independent of the XML parser's wording. The mimetype has to match exactly, so one trailing
  // line feed is enough for refusal. nbsp is an HTML entity that XML doesn't predefine.
  const Case cases[] = {
      {"mimetype with a line feed",
       ods_package(sheet(ok_rows), "", "application/vnd.oasis.opendocument.spreadsheet\n"),
       "missing or invalid ODS mimetype"},
      {"encrypted",
       ods_package(
           sheet(ok_rows),
           "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
           "<manifest:file-entry><manifest:encryption-data/></manifest:file-entry></manifest:manifest>"),
       "encrypted ODS files are not supported"},
      {"a text body", ods_package("<office:text/>"), "ODS: incomplete ODS document"},
      {"no tables", ods_package("<office:spreadsheet/>"), "ODS contains no worksheets"},
      {"mismatched end tag", ods_package(sheet("<table:table-row></table:table-cell>")), ""},
      {"unknown entity",
       ods_package(sheet("<table:table-row><table:table-cell><text:p>&nbsp;</text:p>"
                         "</table:table-cell></table:table-row>")),
       "ODS: unsupported XML entity"},
      {"two spreadsheets", ods_package(sheet(ok_rows) + sheet(ok_rows)),
       "ODS: multiple spreadsheets in one document"},
  };
  for (const Case& c : cases) {
    const std::string got = error_of(c.file);
    if (c.error.empty()) {
      EXPECT_TRUE(got.starts_with("ODS: ")) << c.name << ": " << got;
    } else {
      EXPECT_EQ(got, c.error) << c.name;
    }
  }
  // Sheet names are adjusted on import: the apostrophes around 'Budget' are dropped, and DATA
  // collides with Data because case is ignored, so the later sheet gets " (2)". The document order
  // of the sheets is kept.
  auto renamed = import_ods(ods_package("<office:spreadsheet><table:table table:name=\"'Budget'\">" +
                                        ok_rows + "</table:table><table:table table:name=\"Data\">" +
                                        ok_rows + "</table:table><table:table table:name=\"DATA\">" +
                                        ok_rows + "</table:table></office:spreadsheet>"));
  ASSERT_TRUE(renamed) << renamed.error().text;
  EXPECT_EQ(renamed->workbook.sheets[0]->name, "Budget");
  EXPECT_EQ(renamed->workbook.sheets[2]->name, "DATA (2)");
}

TEST(OdsImport, CorpusFiles) {
  const fs::path root = fs::path(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  size_t opened = 0, refused = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // The extension is compared with its case, so a file ending in .ODS is passed over.
    if (!e.is_regular_file() || e.path().extension() != ".ods") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const double start = testsupport::thread_cpu_seconds();
    auto r = import_ods(bytes.str());
    EXPECT_LT(testsupport::thread_cpu_seconds() - start, 10.0) << e.path();
    if (r) {
      ++opened;
      // The importer and the sniffer have to agree: a file that imports as ODS must also be
      // recognised as ODS.
      EXPECT_EQ(package::sniff_file_format(bytes.str()), package::FileKind::Ods) << e.path();
    } else {
      // A refusal isn't a failure here. It is printed with its reason, so a change in what the
      // importer accepts shows up in the log.
      ++refused;
      std::cout << "refused " << fs::relative(e.path(), root).generic_string() << ": " << r.error().text
                << "\n";
    }
  }
  std::cout << "ODS files opened " << opened << ", refused " << refused << "\n";
  // Without this, a corpus folder holding no .ods files, or one where they were all refused, would
  // pass unnoticed.
  EXPECT_GT(opened, 0u);
}

}  // namespace
}  // namespace imports
