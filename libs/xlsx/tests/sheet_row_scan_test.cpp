/*
 * Checks a scanner that reads one worksheet row straight from XML tokens against the slower route
 * that builds a tree of each row first. The scanner either takes a row and fills its fields or
 * declines it, and a declined row must still reach the tree reader complete. The first tests feed
 * single rows to the scanner with a chosen budget. The last one reads whole sheets along two
 * routes and compares cells, styles, formulas, row settings, notices and pending cells, so a shape
 * the scanner does not handle has to be declined rather than read differently.
 */
#include "xlsx/sheet_row_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/printer.h"
#include "model/sheet_cells.h"
#include "package/xml/xml_reader.h"
#include "worksheet_fixture.h"

namespace sheet_row_scan_test {

using package::XmlStreamBudget;
using package::XmlTokenizer;
using xlsx::SheetRowScanner;
using xlsx_test::sheet_with_rows;
using xlsx_test::WorksheetFixture;

// Large enough that no row in these tests reaches either bound, so a decline under it comes from
// the row's shape.
constexpr XmlStreamBudget kRoomy{1'000, 100};

// Scans the one row of `xml`; whether the scanner took it.
bool scan_row(SheetRowScanner& scanner, std::string_view xml, XmlStreamBudget budget = kRoomy) {
  // The start tag is read here because `scan` expects it as an argument and goes on with the
  // tokens after it. The tokenizer ends with this call while the text belongs to the caller, so
  // callers that look at the scanner's fields afterwards must pass text that lives on, as the
  // literals below do.
  XmlTokenizer tokens(xml);
  const package::XmlToken start = tokens.next();
  // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
  // that returns bool.
  EXPECT_EQ(start.kind, package::XmlTokenKind::StartTag);
  return scanner.scan(tokens, start, budget);
}

struct ScanCase {
  const char* row;
  bool taken;
};

// Taken rows may hold prefixed names, white space or comments between elements, and escapes in
// element text. The same things are declined elsewhere: `&#50;` inside an attribute, a comment
// that splits a `<v>`, or letters directly in the row. Repeated attributes or value elements,
// namespace declarations, CDATA, unknown children, a byte that is not UTF-8 and a row without its
// end tag are declined too.
TEST(SheetRowScan, TakesThePlainShapeAndDeclinesTheRest) {
  const ScanCase cases[] = {
      {"<row r=\"2\" spans=\"1:3\"><c r=\"A2\" s=\"1\"><v>1.5</v></c><c r=\"B2\"/></row>", true},
      {"<row>\n  <c><f>A1&amp;\"x\"</f><v>y</v></c><!-- note --></row>", true},
      {"<x:row r=\"2\"><x:c r=\"A2\"><x:v>4</x:v></x:c></x:row>", true},
      {"<row><c r=\"A2\"><v/><f t=\"shared\" si=\"0\"/></c></row>", true},
      {"<row><c r=\"A2\" t=\"inlineStr\"><is><t>x</t></is></c></row>", true},
      {"<row><c t=\"inlineStr\"><is><r><rPr><b/><sz val=\"11\"/></rPr><t xml:space=\"preserve\"> "
       "x</t></r></is></c></row>",
       true},
      {"<row><c t=\"inlineStr\"><is/></c><c t=\"inlineStr\"><is><t/></is></c></row>", true},
      {"<row><c t=\"inlineStr\"><is><t>x</t></is><is><t>y</t></is></c></row>", false},
      {"<row><c t=\"inlineStr\"><is>loose<t>x</t></is></c></row>", false},
      {"<row><c t=\"inlineStr\"><is><t>x</t><rPh sb=\"0\" eb=\"1\"><t>y</t></rPh></is></c></row>", false},
      {"<row><c t=\"inlineStr\"><is><t><![CDATA[x]]></t></is></c></row>", false},
      {"<row><c t=\"inlineStr\"><is><t>x<b/></t></is></c></row>", false},
      {"<row><c r=\"A2\"><v>1</v><v>2</v></c></row>", false},
      {"<row><c r=\"A2\"><v>1<!-- split -->2</v></c></row>", false},
      {"<row><c r=\"A2\"><v><![CDATA[1]]></v></c></row>", false},
      {"<row><c r=\"A&#50;\"><v>1</v></c></row>", false},
      {"<row r=\"2\" r=\"3\"><c><v>1</v></c></row>", false},
      {"<row xmlns:x=\"urn:x\"><c><v>1</v></c></row>", false},
      {"<row><c><v>1</v><extLst/></c></row>", false},
      {"<row>text<c><v>1</v></c></row>", false},
      {"<row><sep/><c><v>1</v></c></row>", false},
      {"<row><c><v>\xff</v></c></row>", false},
      {"<row><c><v>1</v></c>", false},
  };
  // One scanner serves all cases, so a row given up halfway must not affect the answer for the
  // next.
  SheetRowScanner scanner;
  for (const ScanCase& c : cases) EXPECT_EQ(scan_row(scanner, c.row), c.taken) << c.row;
}

// In the formula `&lt;` becomes `<` and the raw CR LF becomes one LF; in the value `&#10;` becomes
// an LF. For `cm` the test asks only whether it was there.
TEST(SheetRowScan, FieldsAreTheFirstOfEachNameWithTextDecoded) {
  SheetRowScanner scanner;
  ASSERT_TRUE(scan_row(scanner,
                       "<row r=\"7\" ht=\"20\" customHeight=\"1\"><c r=\"A7\" t=\"str\" cm=\"1\">"
                       "<f t=\"array\" ref=\"A7:A8\">IF(B7&lt;1,\"a\r\nb\",\"\")</f><v>a&#10;b</v></c>"
                       "<c r=\"B7\"><v>2</v></c></row>"));
  EXPECT_EQ(scanner.row().r, "7");
  EXPECT_EQ(scanner.row().ht, "20");
  EXPECT_EQ(scanner.row().custom_height, "1");
  EXPECT_FALSE(scanner.row().hidden);
  ASSERT_EQ(scanner.cells().size(), 2u);
  // Refers into the scanner's own storage, so it may be used only until the next scan below.
  const xlsx::SheetCellFields& first = scanner.cells()[0];
  EXPECT_EQ(first.r, "A7");
  EXPECT_EQ(first.t, "str");
  EXPECT_TRUE(first.has_cm);
  EXPECT_TRUE(first.has_f);
  EXPECT_EQ(first.f_text, "IF(B7<1,\"a\nb\",\"\")");
  EXPECT_EQ(first.f_t, "array");
  EXPECT_EQ(first.f_ref, "A7:A8");
  EXPECT_EQ(first.v, "a\nb");
  EXPECT_EQ(scanner.cells()[1].v, "2");
  EXPECT_FALSE(scanner.cells()[1].has_f);

  // The next row starts afresh, reusing the storage.
  ASSERT_TRUE(scan_row(scanner, "<row><c r=\"C1\"/></row>"));
  // The row before had r="7", two cells and a value in its first cell. None of that may show
  // through in a row that leaves these out.
  EXPECT_FALSE(scanner.row().r);
  ASSERT_EQ(scanner.cells().size(), 1u);
  EXPECT_FALSE(scanner.cells()[0].v);
}

TEST(SheetRowScan, DeclinesWhatTheTreeBoundsWouldReject) {
  const std::string row = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>";
  SheetRowScanner scanner;
  // Row, two cells, two "v", and three attributes: 8 nodes.
  EXPECT_TRUE(scan_row(scanner, row, {8, 3}));
  // One node fewer than the 5 elements and 3 attributes need. The budget is inclusive: 8 is
  // enough, 7 is not.
  EXPECT_FALSE(scan_row(scanner, row, {7, 3}));
  EXPECT_FALSE(scan_row(scanner, row, {8, 2}));
}

// The tokens a declining reader went through are read again for the tree.
TEST(SheetRowScan, ADeclinedElementIsBuiltFromItsStart) {
  const std::string xml = "<a><row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row></a>";
  int offered = 0;
  std::vector<std::string> handed;
  // Reads past `<c>` and `<v>` to the text before it declines. Returning false is no error: it
  // asks the parser to build the element itself, which works only if the parser goes back to the
  // row's start.
  auto peek_and_decline = [&](XmlTokenizer& tokens, const package::XmlToken&,
                              XmlStreamBudget) -> package::XlsxResult<bool> {
    ++offered;
    for (int i = 0; i < 3; ++i) (void)tokens.next();
    return false;
  };
  // Joins the row's `r` and its value, as in "1:1". Tokens lost to the declining reader would
  // leave one of them missing.
  auto sink = [&](package::XmlElement&& row) -> package::XlsxStatus {
    handed.push_back(std::string(*package::attr(row, "r")) + ":" +
                     package::child(*package::child(row, "c"), "v")->text);
    return {};
  };
  auto parsed = package::parse_xml_dom_reading(xml, {"row"}, peek_and_decline, sink);
  ASSERT_TRUE(parsed.ok());
  // Declining the first row does not stop the second from being offered.
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(handed, (std::vector<std::string>{"1:1", "2:2"}));
}

// ---- Same sheet either way ---------------------------------------------------

std::string formula_print(const model::Formula* f) {
  if (!f) return "<none>";
  std::string tree;
  // A formula may have no shape; the tree part then stays empty and the text is still compared.
  // Shape and size are printed as well, so two formulas with equal text but different trees do not
  // pass as the same.
  if (f->shape) formula::print_formula(tree, *f->shape, {});
  return f->text() + " | " + tree + " | " + std::to_string(f->shape_rows) + "," + std::to_string(f->shape_cols);
}

// The sheet of `rows` read as each row's tree is built and handed over.
model::Sheet read_as_trees(xlsx::ImportContext& ctx, const std::string& xml) {
  model::Sheet sheet = model::sheet_new("Data");
  // Lives outside the sink so that it carries over from row to row. Rows without `r` and formulas
  // shared across rows can only be read with knowledge of the rows before them.
  xlsx::SheetDataState state;
  auto sink = [&](package::XmlElement&& row) -> package::XlsxStatus {
    xlsx::read_sheet_data(ctx, sheet, state, row);
    return {};
  };
  EXPECT_TRUE(package::parse_xml_dom(xml, {"row"}, sink).ok());
  // Runs once, after the last row has been read.
  xlsx::settle_row_heights(sheet);
  return sheet;
}

// `rows` serves only as the label of a failure. An ASSERT that fails leaves this function but not
// the calling test, which goes on to compare notices.
void expect_same_sheets(const model::Sheet& direct, const model::Sheet& trees, const std::string& rows) {
  ASSERT_EQ(model::used_range(direct), model::used_range(trees)) << rows;
  // The ranges were found equal above, so the bounds of one cover both sheets; both ends are
  // included. Two sheets without cells skip the loop.
  if (auto range = model::used_range(direct)) {
    for (uint32_t r = range->start.row; r <= range->end.row; ++r) {
      for (uint32_t c = range->start.col; c <= range->end.col; ++c) {
        const model::CellView a = model::cell(direct, r, c), b = model::cell(trees, r, c);
        ASSERT_EQ(bool(a), bool(b)) << rows;
        // Both are absent here, as the line above has made sure, and there is nothing more to
        // compare.
        if (!a) continue;
        EXPECT_EQ(a.value(), b.value()) << rows;
        EXPECT_EQ(model::cell_style_index(direct, r, c), model::cell_style_index(trees, r, c)) << rows;
        EXPECT_EQ(formula_print(a.formula()), formula_print(b.formula())) << rows;
      }
    }
  }
  // Row settings are compared apart from the cells, so that a hidden or resized row counts even
  // where it lies outside the used range.
  std::vector<std::pair<uint32_t, model::LineInfo>> a_rows, b_rows;
  for (const auto& [index, info] : *direct.rows) a_rows.emplace_back(index, info);
  for (const auto& [index, info] : *trees.rows) b_rows.emplace_back(index, info);
  EXPECT_EQ(a_rows, b_rows) << rows;
}

// Some inputs are odd on purpose: a number too large for a double, 30 February, a shared formula
// index that no row defines. The test does not say what they should become, only that both routes
// make the same of them.
TEST(SheetRowScan, RowsReadDirectlyMatchRowsReadAsTrees) {
  const char* const cases[] = {
      // Taken directly.
      "<row r=\"2\" spans=\"1:4\"><c r=\"A2\"><v>1.5</v></c><c r=\"B2\" t=\"b\"><v>1</v></c>"
      "<c r=\"C2\" t=\"str\"><f>IF(A2&gt;1,\"a&amp;b\",\"\")</f><v>a&amp;b</v></c><c r=\"D2\" "
      "t=\"e\"><v>#N/A</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v> 2 </v></c><c r=\"C3\" "
      "t=\"str\"><f>IF(A3&gt;1,\"a&amp;b\",\"\")</f><v>a&amp;b</v></c></row>",
      "<row r=\"4\" ht=\"30\" customHeight=\"1\" hidden=\"1\" outlineLevel=\"2\" collapsed=\"true\">"
      "<c r=\"B4\" t=\"str\"><v>a\r\nb\rc</v></c></row><row r=\"5\" ht=\"15\"><c r=\"A5\"/></row>",
      "<row><c><v>1</v></c>\n <!-- a note --> <c><f>A1+1</f></c></row><row><c><f>A2+1</f><v>3</v></c></row>",
      // References and bytes outside ASCII past the first eight bytes of a text.
      "<row r=\"2\"><c r=\"E2\" t=\"str\"><f>CONCATENATE(A2,B2,C2,\"x&amp;y\")</f>"
      "<v>a longer text, caf\xc3\xa9</v></c><c r=\"F2\" t=\"str\"><v>a longer text\r\nwith a "
      "CR</v></c></row>",
      "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A3\" si=\"0\">B1*2</f><v>0</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"7\"/><v>5</v></c></row>",
      "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"A1:B1\">{1,2}</f><v>1</v></c><c "
      "r=\"B1\"><v>2</v></c></row>",
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c><c r=\"B1\"><v>1e999</v></c>"
      "<c r=\"C1\" s=\"3\" t=\"d\"><v>2024-02-30</v></c></row>",
      // Inline texts: plain, rich runs joined, decoded, escaped, empty.
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>x</t></r><t>y</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>plain</t></is></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><r><rPr><b/><color rgb=\"FFFF0000\"/></rPr><t>a &amp; </t></r>"
      "<r><t xml:space=\"preserve\">b\r\nc </t></r><phoneticPr fontId=\"1\"/></is></c>"
      "<c r=\"D1\" t=\"inlineStr\"><is><t>caf\xc3\xa9_x000D_</t></is></c>"
      "<c r=\"E1\" t=\"inlineStr\"><is/></c><c r=\"F1\" t=\"inlineStr\"><is><t/><t>z</t></is></c>"
      "<c r=\"G1\" t=\"inlineStr\"><is><t>&lt;</t><t>first</t><t>_x0041_</t></is></c></row>"
      "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><f>\"q\"</f><is><t>q</t></is></c>"
      "<c r=\"B2\"><f>1+1</f><is><t>2</t></is></c><c r=\"C2\" t=\"inlineStr\"><v>from v</v></c>"
      "<c r=\"D2\" t=\"str\"><is><t>ignored</t></is><v>kept</v></c></row>",
      // Declined, read as trees: both ways still agree.
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t><rPh><t>y</t></rPh></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>a</t></is><is><t>b</t></is></c></row>",
      "<row r=\"1\"><c r=\"A&#49;\"><v>1</v><v>2</v></c><c r=\"B1\"><v>1<!-- split -->2</v></c></row>",
      "<row r=\"1\"><c r=\"A1\"><v><![CDATA[42]]></v></c><c r=\"B1\"><extLst/><v>3</v></c></row>",
  };
  for (const char* rows : cases) {
    const std::string xml = sheet_with_rows(rows);
    // Each route gets its own fixture, because notices and pending cells gather in the fixture's
    // context and are compared at the end. The tree fixture lends only its context; its own
    // `sheet()` is not called.
    WorksheetFixture direct_fixture(xml), tree_fixture(xml);
    const model::Sheet direct = direct_fixture.sheet();
    const model::Sheet trees = read_as_trees(tree_fixture.ctx(), xml);
    expect_same_sheets(direct, trees, rows);
    EXPECT_EQ(direct_fixture.notices(), tree_fixture.notices()) << rows;
    EXPECT_EQ(direct_fixture.ctx().pending_cells, tree_fixture.ctx().pending_cells) << rows;
  }
}

}  // namespace sheet_row_scan_test
