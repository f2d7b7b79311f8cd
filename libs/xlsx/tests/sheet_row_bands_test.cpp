// Rows read in bands on several threads give the sheet that reading them one
// by one gives: cells, styles, formulas, row records, notices and the cells
// left to compute, wherever the bands are cut.

#include "xlsx/sheet_row_bands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formula/printer.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "package/xml/xml_reader.h"
#include "worksheet_fixture.h"
#include "xlsx/import_context.h"

namespace sheet_row_bands_test {

using xlsx::XmlStreamBudget;
using xlsx::XmlTokenizer;
using xlsx_test::sheet_with_rows;
using xlsx_test::WorksheetFixture;

// Text that arrives a few bytes at a time, as an inflated part does. Like
// the inflated part's window, growing never moves the bytes held (readers
// keep views into a row across the tokens that lengthen it), so the buffer
// has room for the whole text from the start.
class TrickleSource final : public xlsx::XmlTextSource {
 public:
  // The room is reserved from rest_, since the parameter has already been moved from. Held and
  // remaining bytes together never exceed that length, so later appends stay within the capacity
  // and do not move the buffer.
  TrickleSource(std::string text, size_t piece) : rest_(std::move(text)), piece_(piece) {
    held_.reserve(rest_.size());
  }
  std::string_view first() { return take(piece_); }
  // Returns false at the end of the text and leaves the view as it was. Otherwise it adds at least
  // one piece, or more when more is wanted: with pieces of 37, a request for 5 brings 37 and a
  // request for 100 brings 100, as far as the text lasts.
  bool extend(std::string_view& text, size_t wanted) override {
    if (rest_.empty()) return false;
    // A view that is not empty must begin at the first held byte, because the view handed back
    // starts there too.
    if (!text.empty() && text.data() != held_.data()) ADD_FAILURE() << "asked to extend text not held";
    const char* before = held_.data();
    take(std::max(wanted, piece_));
    if (held_.data() != before) ADD_FAILURE() << "the text held moved as it grew";
    text = held_;
    return true;
  }
  // Erasing shifts the remaining bytes to the front, so views taken before this call no longer
  // show the same text. The caller has to go on with the returned view.
  std::string_view drop(size_t count) override {
    held_.erase(0, count);
    return held_;
  }

 private:
  // Moves up to count bytes from rest_ to held_ and returns everything held, not just the new
  // bytes. Near the end it moves whatever is left.
  std::string_view take(size_t count) {
    const size_t n = std::min(count, rest_.size());
    held_.append(rest_, 0, n);
    rest_.erase(0, n);
    return held_;
  }
  std::string held_, rest_;
  size_t piece_;
};

struct Read {
  model::Sheet sheet = model::sheet_new("Data");
  xlsx::SheetDataState state;
};

// The rows of `xml` read as the worksheet reader reads them, with bands of
// `band_bytes` on three threads when `band_bytes` is not 0.
void read_rows(xlsx::ImportContext& ctx, const std::string& xml, size_t band_bytes, Read& out) {
  // The scanner gets the first try at each row. When it declines one, the callback returns false
  // and the row arrives at to_cells as a finished element instead, so both paths fill the same
  // sheet and state.
  xlsx::SheetRowScanner rows;
  std::optional<xlsx::SheetRowBands> bands;
  if (band_bytes != 0) bands.emplace(ctx, out.sheet, out.state, 3, band_bytes);
  auto to_cells = [&](xlsx::XmlElement&& row) -> xlsx::XlsxStatus {
    xlsx::read_sheet_data(ctx, out.sheet, out.state, row);
    return {};
  };
  auto rows_to_cells = [&](XmlTokenizer& tokens, const xlsx::XmlToken& start,
                           XmlStreamBudget budget) -> xlsx::XlsxResult<bool> {
    if (!rows.scan(tokens, start, budget)) return false;
    xlsx::read_sheet_row(ctx, out.sheet, out.state, rows.row(), rows.cells());
    // Runs after the current row has been stored, so the rows read ahead follow it in document
    // order. A declined row returns earlier and starts no reading ahead.
    if (bands) bands->read_ahead(tokens, budget);
    return true;
  };
  // Pieces of 37 bytes end in the middle of tags and values, so the parser has to extend the text
  // again and again while a row is being read.
  TrickleSource source(xml, 37);
  const std::string_view first = source.first();
  auto parsed = xlsx::parse_xml_dom_streaming(first, source, {"row"}, rows_to_cells, to_cells);
  // A gtest assertion of this kind needs a void function, which is why the result is delivered
  // through out.
  ASSERT_TRUE(parsed.ok()) << parsed.error().text;
  // Done once all rows are in, for banded and single reads alike, so that the row records can be
  // compared.
  xlsx::settle_row_heights(out.sheet);
}

std::string formula_print(const model::Formula* f) {
  if (!f) return "<none>";
  std::string tree;
  if (f->shape) formula::print_formula(tree, *f->shape, {});
  return f->text() + " | " + tree + " | " + std::to_string(f->shape_rows) + "," +
         std::to_string(f->shape_cols);
}

// For each formula cell in key order, the first formula cell holding the
// same tree, and where that tree sits from the cell: which cells share a
// tree, as reading the sheet gave.
std::vector<std::string> tree_sharing(const model::Sheet& sheet) {
  std::vector<std::string> out;
  // Keyed by the tree's address: two trees that are equal but stored separately count as
  // different, and that is the difference this function is meant to show.
  std::map<const formula::Expr*, std::string> first_holder;
  const auto range = model::used_range(sheet);
  if (!range) return out;
  for (uint32_t r = range->start.row; r <= range->end.row; ++r) {
    for (uint32_t c = range->start.col; c <= range->end.col; ++c) {
      const model::CellView cell = model::cell(sheet, r, c);
      const model::Formula* f = cell ? cell.formula() : nullptr;
      if (f == nullptr) continue;
      const std::string here = std::to_string(r) + "," + std::to_string(c);
      // try_emplace leaves an existing entry alone, so every later cell with the same tree gets
      // the first holder's position. If 0,1 and 1,1 hold one tree, both lines say "shares 0,1"; a
      // formula without a tree says "-".
      const std::string holder =
          f->shape ? first_holder.try_emplace(f->shape.get(), here).first->second : "-";
      out.push_back(here + " shares " + holder + " at " + std::to_string(f->shape_rows) + "," +
                    std::to_string(f->shape_cols) + (f->text_is_printed() ? " printed" : " kept"));
    }
  }
  return out;
}

// Compares two sheets cell by cell, then their row records. Tree addresses differ between sheets,
// so sharing is compared as the text tree_sharing gives and not by pointer.
void expect_same_sheets(const model::Sheet& banded, const model::Sheet& alone, const std::string& label) {
  // Has to stop on a difference, because the loops below walk the range of the banded sheet and
  // use it for both.
  ASSERT_EQ(model::used_range(banded), model::used_range(alone)) << label;
  EXPECT_EQ(tree_sharing(banded), tree_sharing(alone)) << label;
  if (auto range = model::used_range(banded)) {
    for (uint32_t r = range->start.row; r <= range->end.row; ++r) {
      for (uint32_t c = range->start.col; c <= range->end.col; ++c) {
        const model::CellView a = model::cell(banded, r, c), b = model::cell(alone, r, c);
        // Both views must be present or both absent before either is read; the value of a missing
        // cell is not asked for.
        ASSERT_EQ(bool(a), bool(b)) << label << " " << r << "," << c;
        if (!a) continue;
        EXPECT_EQ(a.value(), b.value()) << label << " " << r << "," << c;
        EXPECT_EQ(model::cell_style_index(banded, r, c), model::cell_style_index(alone, r, c)) << label;
        EXPECT_EQ(formula_print(a.formula()), formula_print(b.formula())) << label;
      }
    }
  }
  // Row records are held apart from the cells and can exist for rows without any, such as a hidden
  // empty row, so they are compared on their own as index and settings.
  std::vector<std::pair<uint32_t, model::LineInfo>> a_rows, b_rows;
  for (const auto& [index, info] : *banded.rows) a_rows.emplace_back(index, info);
  for (const auto& [index, info] : *alone.rows) b_rows.emplace_back(index, info);
  EXPECT_EQ(a_rows, b_rows) << label;
}

// A context with shared strings and styles the rows name.
void give_strings_and_styles(xlsx::ImportContext& ctx) {
  // Three strings make 0 to 2 the valid indexes. The rows with index 99 in the notices case depend
  // on that being out of range.
  for (const char* text : {"alpha", "beta", "gamma"}) ctx.shared_strings.push_back(core::SharedText(text));
  ctx.xf_map = {0, 3, 5, 7};
}

// `block` repeated with its "#" replaced by the repeat's number (1, 2, ...).
std::string repeated(std::string_view block, int times) {
  // The number is pasted in as digits, so text before "#" acts as a prefix: "7#" repeated 20 times
  // gives 71 to 79 and then 710 to 720.
  std::string out;
  for (int i = 1; i <= times; ++i) {
    for (char c : block) {
      if (c == '#')
        out += std::to_string(i);
      else
        out += c;
    }
  }
  return out;
}

TEST(SheetRowBands, ReadTheSheetThatRowsReadOneByOneGive) {
  // The name ends up in the failure label; rows holds just the row markup, which is wrapped into a
  // sheet before reading.
  struct Case {
    const char* name;
    std::string rows;
  };
  // Row numbers are not always ascending or unique. In the case with declined rows, the first
  // repeat writes rows 1, 11 and 21 and the eleventh writes row 11 again, so a band stored out of
  // turn would leave a different value in A11. Other cases let a shared formula, a run of filled
  // formulas or the numbering of rows without references continue past a cut, where a band needs
  // to agree with what came before it.
  const Case cases[] = {
      {"numbers, shared and inline strings, styles",
       repeated("<row r=\"#\"><c r=\"A#\" s=\"1\"><v>#.25</v></c><c r=\"B#\" t=\"s\"><v>1</v></c>"
                "<c r=\"C#\" t=\"inlineStr\" s=\"3\"><is><t>in &amp; #</t></is></c>"
                "<c r=\"D#\" t=\"inlineStr\"><is><r><t>ri</t></r><r><t>ch</t></r></is></c></row>\n",
                60)},
      {"rows without references, empty rows, row records",
       repeated("<row><c><v>#</v></c><c><v>2</v></c></row><row ht=\"30\" customHeight=\"1\"/>"
                "<row></row><row hidden=\"1\" s=\"2\" customFormat=\"1\"><c t=\"b\"><v>1</v></c></row>",
                50)},
      {"formulas: plain, shared, filled down, arrays, without values",
       repeated("<row r=\"#\"><c r=\"A#\"><v>#</v></c><c r=\"B#\"><f>A#*2</f><v>0</v></c>"
                "<c r=\"C#\"><f t=\"shared\" ref=\"C1:C9\" si=\"0\">A#+1</f><v>1</v></c>"
                "<c r=\"D#\"><f t=\"shared\" si=\"0\"/></c>"
                "<c r=\"E#\" t=\"str\"><f>IF(A#&gt;1,\"a&amp;b\",\"\")</f><v>a&amp;b</v></c></row>",
                60) +
           "<row r=\"200\"><c r=\"A200\"><f t=\"array\" ref=\"A200:B201\">{1,2;3,4}</f><v>1</v></c>"
           "<c r=\"B200\"><v>2</v></c></row><row r=\"201\"><c r=\"A201\"><v>3</v></c><c "
           "r=\"B201\"><v>4</v></c>"
           "</row>" +
           repeated("<row r=\"3#\"><c r=\"F3#\"><v>#</v></c></row>", 9)},
      {"columns of formulas filled down cell by cell, sharing their trees across every cut",
       repeated("<row r=\"#\"><c r=\"A#\"><v>#</v></c><c r=\"B#\"><f>A#*2+$A$1</f></c>"
                "<c r=\"C#\"><f>SUM($A$1:A#)</f><v>3</v></c>"
                "<c r=\"D#\" t=\"str\"><f>IF(A#&gt;3,\"x&amp;y\",\"z\")</f><v>z</v></c>"
                "<c r=\"E#\"><f> A#  +  1 </f></c><c r=\"F#\" cm=\"1\"><f>A#:B#</f></c></row>",
                40) +
           // A column whose formula changes, changes back and stops parsing.
           repeated("<row r=\"5#\"><c r=\"B5#\"><f>A5#*3</f></c><c r=\"C5#\"><f>SUM(A$1:A5#)</f></c>"
                    "<c r=\"D5#\"><f>(</f></c><c r=\"E5#\"><f>A5#+1</f></c><c r=\"G5#\"><f></f><v>2</v></c>"
                    "</row>",
                    9) +
           repeated(
               "<row r=\"7#\"><c r=\"B7#\"><f>A7#*2+$A$1</f></c><c r=\"D7#\"><f>1.00000000000000001+A7#</f>"
               "</c></row>",
               20)},
      {"filled formulas, then rows that number themselves, then formulas with attributes",
       repeated("<row r=\"#\"><c r=\"A#\"><v>#</v></c><c r=\"B#\"><f>A#*2</f></c></row>", 30) +
           repeated("<row><c><v>#</v></c><c><f>A3#*2</f></c></row>", 30) +
           repeated("<row r=\"10#\"><c r=\"B10#\"><f ca=\"1\">A10#*2</f></c>"
                    "<c r=\"C10#\" vm=\"1\"><f>A10#*2</f><v>0</v></c></row>",
                    20) +
           repeated("<row r=\"20#\"><c r=\"B20#\"><f>A20#*2</f></c></row><row r=\"0\"><c><f>A1</f></c></row>",
                    20)},
      {"notices and dropped cells",
       repeated("<row r=\"#\"><c r=\"A#\" t=\"s\"><v>99</v></c><c r=\"B#\"><v>x#</v></c>"
                "<c r=\"C#\" t=\"d\"><v>2024-13-#</v></c><c r=\"ZZZZ#\"><v>1</v></c><c r=\"#A\"><v>1</v></c>"
                "</row><row r=\"0\"><c><v>1</v></c></row>",
                40)},
      {"rows the scanner declines, comments and text between rows",
       repeated("<row r=\"#\"><c r=\"A#\"><v>#</v></c></row><!-- <row r=\"9\"> --><row r=\"1#\"><c r=\"A1#\">"
                "<v>1<!-- split -->2</v></c></row>\n\t<row r=\"2#\"><c r=\"B2#\"><v>#</v></c></row>",
                40) +
           "loose text" + repeated("<row r=\"9#\"><c r=\"C9#\"><v>#</v></c></row>", 30) +
           "<![CDATA[<row r=\"1\"><c><v>5</v></c></row>]]>" +
           repeated("<row r=\"8#\"><c r=\"D8#\"><v>#</v></c></row>", 30)},
      {"a row far longer than a band", repeated("<row r=\"#\"><c r=\"A#\"><v>#</v></c></row>", 20) +
                                           "<row r=\"30\">" + repeated("<c><v>#</v></c>", 300) + "</row>" +
                                           repeated("<row r=\"4#\"><c r=\"A4#\"><v>#</v></c></row>", 20)},
      {"prefixed names", repeated("<x:row r=\"#\"><x:c r=\"A#\"><x:v>#</x:v></x:c></x:row>", 80)},
  };
  for (const Case& c : cases) {
    const std::string xml = sheet_with_rows(c.rows, "", "<mergeCells count=\"0\"/>");
    // Notices and pending cells gather in the fixture's context, so every read gets a fixture of
    // its own. This single read is the yardstick for all six band sizes.
    WorksheetFixture alone_fixture(xml);
    give_strings_and_styles(alone_fixture.ctx());
    Read alone;
    read_rows(alone_fixture.ctx(), xml, 0, alone);
    // The sizes run from 1 byte, less than a row start tag, to 5000, which holds many short rows,
    // so the cuts fall in different places for the same text.
    for (size_t band_bytes : {1, 40, 97, 256, 1000, 5000}) {
      const std::string label = std::string(c.name) + ", bands of " + std::to_string(band_bytes);
      WorksheetFixture banded_fixture(xml);
      give_strings_and_styles(banded_fixture.ctx());
      Read banded;
      read_rows(banded_fixture.ctx(), xml, band_bytes, banded);
      expect_same_sheets(banded.sheet, alone.sheet, label);
      // Beyond the sheet itself, the by-products must match too: notices, cells left to compute,
      // dropped content and the count of rows seen.
      EXPECT_EQ(banded_fixture.notices(), alone_fixture.notices()) << label;
      EXPECT_EQ(banded_fixture.ctx().pending_cells, alone_fixture.ctx().pending_cells) << label;
      EXPECT_EQ(banded.state.dropped, alone.state.dropped) << label;
      EXPECT_EQ(banded.state.rows_seen, alone.state.rows_seen) << label;
    }
  }
}

// A part large enough for the worksheet reader to read in bands, against
// the same rows read one by one.
TEST(SheetRowBands, TheWorksheetReaderReadsALargePartAsOneThreadWould) {
  // Every row mixes a styled number, a shared string, an inline string and a formula. The
  // remainder r % 3 cycles through the three shared strings.
  std::string rows;
  for (int r = 1; r <= 60'000; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" s=\"2\"><v>" + n + ".5</v></c><c r=\"B" + n +
            "\" t=\"s\"><v>" + std::to_string(r % 3) + "</v></c><c r=\"C" + n +
            "\" t=\"inlineStr\"><is><t>text " + n + "</t></is></c><c r=\"D" + n + "\"><f>A" + n +
            "*2</f><v>1</v></c></row>";
  }
  const std::string xml = sheet_with_rows(rows);
  // Keeps later edits to the rows from shrinking the part unnoticed. 4 MiB over 60,000 rows is
  // about 70 bytes a row, and the rows built above are well over that.
  ASSERT_GT(xml.size(), size_t(4) << 20);
  WorksheetFixture whole(xml), alone_fixture(xml);
  give_strings_and_styles(whole.ctx());
  give_strings_and_styles(alone_fixture.ctx());
  // Goes through the fixture's worksheet reader, while the read it is compared with uses read_rows
  // with no bands.
  const model::Sheet read = whole.sheet();
  Read alone;
  read_rows(alone_fixture.ctx(), xml, 0, alone);
  expect_same_sheets(read, alone.sheet, "large part");
  // A check against a known value, since two reads that went wrong in the same way would still
  // agree. Indexes count from 0, so this is cell C60000.
  EXPECT_EQ(model::cell(read, 59'999, 2).value(), core::Value::text("text 60000"));
}

TEST(SheetRowBands, CutsFallOnRowStartTags) {
  // Complete row start tags stand at offsets 0, 29 and 41. The <rows/> at 22 shares their first
  // four letters, and the text breaks off in a tag that begins at 47, with 51 characters in all.
  const std::string text = "<row r=\"1\"><c/></row>\n<rows/><row>x</row><row/><row";
  // Every cut but the first is a row start tag; "<rows" is not one.
  const std::vector<size_t> cuts = xlsx::row_band_cuts(text, 4, false);
  // Neighbouring cuts bound one band, so a single band already takes two of them.
  ASSERT_GE(cuts.size(), 2u);
  EXPECT_EQ(cuts.front(), 0u);
  for (size_t i = 1; i < cuts.size(); ++i) {
    // Strictly rising cuts mean that no band is empty.
    EXPECT_GT(cuts[i], cuts[i - 1]);
    EXPECT_EQ(text.compare(cuts[i], 4, "<row"), 0);
    EXPECT_NE(text.compare(cuts[i], 5, "<rows"), 0);
  }
  // The text ends inside a row start: the last band ends before it.
  EXPECT_LT(cuts.back(), text.size() - 4);
  // With true as the last argument the text counts as complete, so the final cut is its end, 51,
  // and the unfinished tag falls into the last band.
  EXPECT_EQ(xlsx::row_band_cuts(text, 4, true).back(), text.size());
}

}  // namespace sheet_row_bands_test
