// Protection, merges, conditional formats, validations, hyperlinks and the
// print elements of a worksheet part, as exact XML.

#include <gtest/gtest.h>

#include "model/comments.h"
#include "model/protection.h"
#include "model/rules.h"
#include "model/table.h"
#include "sheet_writer_fixture.h"
#include "xlsx/print_settings_writer.h"
#include "xlsx/sheet_rules_writer.h"

namespace sheet_rules_writer_test {

using xlsx_test::element_text;
using xlsx_test::first_sheet;
using xlsx_test::range;
using xlsx_test::write_first_sheet;

// The file states what is locked, the model what is allowed, so the values turn round: `sort =
// true` gives sort="0" and `select_locked = false` gives selectLockedCells="1". An allowed
// selection is not written at all, which is why selectUnlockedCells is absent.
TEST(SheetRulesWriter, SheetProtection) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::SheetProtection p;
  p.sort = true;
  p.format_cells = true;
  p.select_locked = false;
  p.select_unlocked = true;
  first_sheet(wb).protection = p;
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "sheetProtection"),
            "<sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\" formatCells=\"0\" sort=\"0\" "
            "selectLockedCells=\"1\"/>");

  // Starts from a fresh value, so that the sort and formatCells permissions of the first half do
  // not appear again in the expected text.
  p = model::SheetProtection{};
  p.format_columns = p.format_rows = p.insert_columns = p.insert_rows = true;
  p.delete_columns = p.delete_rows = p.autofilter = true;
  p.select_locked = p.select_unlocked = true;
  // The legacy hash is a 16-bit number and is written as it stands, in upper-case hexadecimal
  // digits.
  p.password = model::PasswordHash{model::PasswordHash::Legacy{0x83AF}};
  first_sheet(wb).protection = p;
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "sheetProtection"),
            "<sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\" formatColumns=\"0\" formatRows=\"0\" "
            "insertColumns=\"0\" insertRows=\"0\" deleteColumns=\"0\" deleteRows=\"0\" autoFilter=\"0\" "
            "password=\"83AF\"/>");
}

// A range entry without cells has nothing to put in sqref and is left out, name and all. Several
// ranges are joined by a space, and a single cell is written without a colon. Inside attributes
// both `&` and the double quote have to be escaped.
TEST(SheetRulesWriter, ProtectedRangesSkipThoseWithoutRanges) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  sheet.edit_ranges.push_back(model::EditRange{"Empty", {}, std::nullopt, std::nullopt});
  sheet.edit_ranges.push_back(model::EditRange{"A&B", {range("A1:B2"), range("D4")}, std::nullopt, "O:\"x\""});
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "protectedRanges"),
            "<protectedRanges><protectedRange name=\"A&amp;B\" sqref=\"A1:B2 D4\" "
            "securityDescriptor=\"O:&quot;x&quot;\"/></protectedRanges>");
  // Leaves only the entry without ranges. `element_text` gives an empty string for an absent
  // element, so this checks that no empty wrapper is written either.
  sheet.edit_ranges.erase(sheet.edit_ranges.begin() + 1);
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "protectedRanges"), "");
}

// The filter is written while it stands alone and disappears once a table touches its range.
// A1:C10 and C10:D20 share just the cell C10, so one common cell is enough.
TEST(SheetRulesWriter, SheetFilterLeftToAnOverlappingTable) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  sheet.autofilter = model::AutoFilter{range("A1:C10"), {}};
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "autoFilter"), "<autoFilter ref=\"A1:C10\"/>");
  model::Table table;
  table.name = "T";
  table.range = range("C10:D20");
  sheet.tables.push_back(table);
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "autoFilter"), "");
}

// The count attribute must match the elements written, not the merges stored: three are stored, B2
// is a single cell, and count is 2.
TEST(SheetRulesWriter, MergesOfOneCellAreDropped) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  sheet.merges = {range("B2"), range("C3:D4"), range("A7:A9")};
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "mergeCells"),
            "<mergeCells count=\"2\"><mergeCell ref=\"C3:D4\"/><mergeCell ref=\"A7:A9\"/></mergeCells>");
  // With no merge left to write, the wrapper goes too.
  sheet.merges = {range("B2")};
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "mergeCells"), "");
}

// Stored priorities need not be unique or without gaps, but the written ones run from 1. The
// values 5, 2, 2 become 3, 1, 2: the two equal ones keep their stored order and the 5 comes last.
// The rules themselves stay in stored order in the file; only the numbers are ranked.
TEST(SheetRulesWriter, ConditionalFormatPrioritiesFollowStoredPriorities) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  for (uint32_t priority : {5u, 2u, 2u}) {
    sheet.cond_formats.push_back(model::CondFormat{
        {range("A1:A5")}, model::CfRule{model::CfRule::Expression{"A1>0", model::style_default()}}, priority,
        false});
  }
  // A copy with its ranges removed, added last. It must not appear in the output, so exactly three
  // priorities are found below.
  model::CondFormat empty = sheet.cond_formats[0];
  empty.ranges.clear();
  sheet.cond_formats.push_back(empty);
  const std::string xml = write_first_sheet(wb).output.xml;
  std::vector<std::string> priorities;
  // The search text is 11 characters long with its leading space and opening quote, so the value
  // begins at `at + 11` and runs to the next quote. Going on from `at + 1` finds the following
  // rule.
  for (size_t at = xml.find(" priority=\""); at != std::string::npos; at = xml.find(" priority=\"", at + 1))
    priorities.push_back(xml.substr(at + 11, xml.find('"', at + 11) - at - 11));
  EXPECT_EQ(priorities, (std::vector<std::string>{"3", "1", "2"}));
  // The expected opening is exactly 45 characters long, so the comparison stops before the
  // attributes of the rule.
  EXPECT_EQ(element_text(xml, "conditionalFormatting").substr(0, 45),
            "<conditionalFormatting sqref=\"A1:A5\"><cfRule ");
}

// Four validations go in and three come out, because the one without ranges is dropped and not
// counted. It stands between two others to show that those after it are still written. Settings
// left at their defaults, such as the operator of `whole`, produce no attribute.
TEST(SheetRulesWriter, DataValidations) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  model::Validation list;
  list.ranges = {range("A1:A3")};
  list.kind = model::ValidationKind::List;
  list.op = model::CompareOp::Greater;  // not written for lists
  // The outer spaces are trimmed, and as the text is already quoted it gets no second pair of
  // quotes.
  list.f1 = " \"Yes,No\" ";
  // The attribute showDropDown says the opposite of its name: it hides the arrow. The list that
  // wants the arrow is written without it, while `whole`, which leaves this field alone, gets
  // showDropDown="1".
  list.in_cell_dropdown = true;
  model::Validation whole;
  whole.ranges = {range("B1"), range("C2:C3")};
  whole.kind = model::ValidationKind::Whole;
  // The leading equals sign belongs to the way a formula is typed and is left out of formula1.
  whole.f1 = "=A1:A5";
  whole.f2 = "10";
  whole.allow_blank = true;
  whole.show_input = true;
  whole.show_error = true;
  whole.error_style = model::ErrorStyle::Warning;
  whole.error_title = "Bad";
  whole.error_message = "1 < x";
  whole.input_title = "In";
  whole.input_message = "Type \"n\"";
  // Copied once `whole` is complete, so only the differences are set below: an operator, no second
  // formula and empty messages. Empty texts must give no attributes, where `whole` writes four.
  model::Validation less = whole;
  less.op = model::CompareOp::LessOrEqual;
  less.error_style = model::ErrorStyle::Information;
  less.f2.reset();
  less.f1 = "LEN(A1)";
  less.error_title = less.error_message = less.input_title = less.input_message = "";
  model::Validation without_ranges = whole;
  without_ranges.ranges.clear();
  sheet.validations = {list, whole, without_ranges, less};
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "dataValidations"),
            "<dataValidations count=\"3\">"
            "<dataValidation type=\"list\" sqref=\"A1:A3\"><formula1>\"Yes,No\"</formula1></dataValidation>"
            "<dataValidation type=\"whole\" errorStyle=\"warning\" allowBlank=\"1\" showDropDown=\"1\" "
            "showInputMessage=\"1\" showErrorMessage=\"1\" errorTitle=\"Bad\" error=\"1 &lt; x\" "
            "promptTitle=\"In\" prompt=\"Type &quot;n&quot;\" sqref=\"B1 C2:C3\"><formula1>A1:A5</formula1>"
            "<formula2>10</formula2></dataValidation>"
            "<dataValidation type=\"whole\" errorStyle=\"information\" operator=\"lessThanOrEqual\" "
            "allowBlank=\"1\" showDropDown=\"1\" showInputMessage=\"1\" showErrorMessage=\"1\" sqref=\"B1 C2:C3\">"
            "<formula1>LEN(A1)</formula1></dataValidation></dataValidations>");
}

// What another program reads from formula1 is a formula unless it is
// quoted: typed items must reach the file quoted, formulas must not.
TEST(SheetRulesWriter, ListSourcesKeepTheirMeaning) {
  // `source` is the text held in the model, `written` the exact content expected between the
  // formula1 tags, with XML escapes already applied.
  struct Case {
    const char* source;
    const char* written;
  } cases[] = {
      {"Red,Green,Blue", "\"Red,Green,Blue\""},
      {"say \"hi\",bye", "\"say \"\"hi\"\",bye\""},
      {"Yes!,No!", "\"Yes!,No!\""},
      {"R&D, Q&A", "\"R&amp;D, Q&amp;A\""},
      {"\"Red,Green\"", "\"Red,Green\""},  // read from a file: kept
      {"$A$1:$A$3", "$A$1:$A$3"},
      {"=$A$1:$A$3", "$A$1:$A$3"},
      {"Lists!A1:A3", "Lists!A1:A3"},
      {"=Colors", "Colors"},
      {"=OFFSET($A$1,0,0,3,1)", "OFFSET($A$1,0,0,3,1)"},
  };
  // Typed items are wrapped in quotes and their inner quotes doubled, so `say "hi",bye` becomes
  // `"say ""hi"",bye"`. An exclamation mark alone does not make a reference: `Yes!,No!` is quoted,
  // `Lists!A1:A3` is not. Escaping for XML comes on top and touches the `&`, while quotes stay as
  // they are in element text.
  for (const Case& c : cases) {
    model::Workbook wb = xlsx_test::workbook_with_styles();
    model::Validation list;
    list.ranges = {range("C1")};
    list.kind = model::ValidationKind::List;
    list.f1 = c.source;
    first_sheet(wb).validations = {list};
    const std::string xml = element_text(write_first_sheet(wb).output.xml, "dataValidations");
    // The tags are part of the search, so extra quotes or a leftover equals sign would make it
    // fail.
    EXPECT_NE(xml.find(std::string("<formula1>") + c.written + "</formula1>"), std::string::npos)
        << c.source << " gave " << xml;
  }
}

// The six links cover the ways a target can be split between the sheet and its relationships.
// Links that leave the workbook get an r:id, numbered only as they are needed: B1 stays inside the
// workbook and D1 is blank, so C1 gets rId2 and E1 gets rId3.
TEST(SheetRulesWriter, Hyperlinks) {
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = first_sheet(wb);
  // The spaces are trimmed and the address is cut at `#`: the part before it becomes the
  // relationship's target, the part after it the location.
  sheet.hyperlinks[xlsx_test::cell("A1")] = model::Hyperlink{" https://example.com/a?b=1#part ", "Tip \"1\"", false};
  sheet.hyperlinks[xlsx_test::cell("B1")] = model::Hyperlink{"#Sheet2!A1", std::nullopt, false};
  // Not flagged as external, yet it needs a relationship: the scheme is recognised in capitals
  // too, and the target keeps its spelling. The share path of F1 is treated likewise.
  sheet.hyperlinks[xlsx_test::cell("C1")] = model::Hyperlink{"MAILTO:me@example.com", std::nullopt, false};
  // Nothing is left of this target after trimming, so the link is dropped even though its flag
  // says external.
  sheet.hyperlinks[xlsx_test::cell("D1")] = model::Hyperlink{"   ", std::nullopt, true};
  sheet.hyperlinks[xlsx_test::cell("E1")] = model::Hyperlink{"#top", std::nullopt, true};
  sheet.hyperlinks[xlsx_test::cell("F1")] = model::Hyperlink{"\\\\server\\share", std::nullopt, false};
  const auto written = write_first_sheet(wb);
  EXPECT_EQ(element_text(written.output.xml, "hyperlinks"),
            "<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\" location=\"part\" tooltip=\"Tip &quot;1&quot;\"/>"
            "<hyperlink ref=\"B1\" location=\"Sheet2!A1\" display=\"Sheet2!A1\"/>"
            "<hyperlink ref=\"C1\" r:id=\"rId2\"/><hyperlink ref=\"E1\" r:id=\"rId3\"/>"
            "<hyperlink ref=\"F1\" r:id=\"rId4\"/></hyperlinks>");
  const auto& rels = written.output.rels.entries;
  // Five links are written but only four have a relationship. An ASSERT, because the entries are
  // read by index below.
  ASSERT_EQ(rels.size(), 4u);
  EXPECT_EQ(rels[0].target, "https://example.com/a?b=1");
  EXPECT_TRUE(rels[0].external);
  EXPECT_EQ(rels[0].type_uri, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink");
  EXPECT_EQ(rels[1].target, "MAILTO:me@example.com");
  EXPECT_EQ(rels[2].target, "#top");  // external by flag, "#" first: no location
  EXPECT_EQ(rels[3].target, "\\\\server\\share");

  // Only the blank link of D1 remains, and it must not leave an empty hyperlinks element behind.
  sheet.hyperlinks.erase(xlsx_test::cell("A1"));
  sheet.hyperlinks.erase(xlsx_test::cell("B1"));
  sheet.hyperlinks.erase(xlsx_test::cell("C1"));
  sheet.hyperlinks.erase(xlsx_test::cell("E1"));
  sheet.hyperlinks.erase(xlsx_test::cell("F1"));
  EXPECT_EQ(element_text(write_first_sheet(wb).output.xml, "hyperlinks"), "");
}

// Names are matched without regard to case or outer spaces. An unknown or empty name gives no code
// rather than a default one, and the page setup below then leaves paperSize out.
TEST(PrintSettingsWriter, PaperCodes) {
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"a4 ", 9}, {"Letter", 1}, {" envelope #10", 20}, {"ENVELOPE B5", 34}, {"A6", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(xlsx::paper_size_code(name), code) << name;
}

TEST(PrintSettingsWriter, PrintElements) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; each changes
    // the default settings it is given.
    void (*setup)(model::PrintSettings&);
    const char* expected;  // from printOptions through colBreaks
  };
  const Case cases[] = {
      {"defaults", [](model::PrintSettings&) {},
       "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
       "header=\"0.3\" footer=\"0.3\"/><pageSetup orientation=\"portrait\"/>"},
      {"options, setup and breaks",
       [](model::PrintSettings& p) {
         p.gridlines = p.headings = p.center_h = p.center_v = true;
         p.paper = "a4 ";
         p.scale = 85;
         // The 0 is a real setting and must be written as fitToHeight="0", not treated as absent.
         p.fit_to = std::pair<uint16_t, uint16_t>{1, 0};
         p.orientation = model::Orientation::Landscape;
         p.margins = model::Margins{0.5f, 0.5f, 1, 1, 0.25f, 0.25f};
         // A break at 0 has nothing before it and is dropped, so the count is 2. Each row break
         // reaches to 16383, the last of 16,384 columns counted from 0; a column break reaches to
         // 1048575, the last of 1,048,576 rows.
         p.row_breaks = {0, 10, 20};
         p.col_breaks = {3};
       },
       "<printOptions horizontalCentered=\"1\" verticalCentered=\"1\" headings=\"1\" gridLines=\"1\"/>"
       "<pageMargins left=\"0.5\" right=\"0.5\" top=\"1\" bottom=\"1\" header=\"0.25\" footer=\"0.25\"/>"
       "<pageSetup paperSize=\"9\" scale=\"85\" fitToWidth=\"1\" fitToHeight=\"0\" orientation=\"landscape\"/>"
       "<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"10\" max=\"16383\" man=\"1\"/>"
       "<brk id=\"20\" max=\"16383\" man=\"1\"/></rowBreaks><colBreaks count=\"1\" manualBreakCount=\"1\">"
       "<brk id=\"3\" max=\"1048575\" man=\"1\"/></colBreaks>"},
      {"scale 100 and 9, unknown paper, only zero breaks",
       [](model::PrintSettings& p) {
         // A name without a code gives no paperSize attribute. The scale of 9 and the lone break
         // at 0 vanish as well, so the result equals that of the defaults.
         p.paper = "Custom";
         p.scale = 9;
         p.row_breaks = {0};
       },
       "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
       "header=\"0.3\" footer=\"0.3\"/><pageSetup orientation=\"portrait\"/>"},
      {"only a different first page",
       [](model::PrintSettings& p) { p.different_first = true; },
       "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
       "header=\"0.3\" footer=\"0.3\"/><pageSetup orientation=\"portrait\"/>"
       "<headerFooter differentFirst=\"1\"></headerFooter>"},
      {"every header and footer",
       [](model::PrintSettings& p) {
         // Layout codes such as `&C` are not interpreted here: the whole text is escaped and
         // written as one string.
         p.header = "&CTitle & <b>";
         p.footer = "&P";
         p.even_header = "eh";
         p.even_footer = "ef";
         p.first_header = "fh";
         p.first_footer = "ff";
         p.different_odd_even = true;
         // These two are written only when switched off; the other cases leave them alone and show
         // no such attributes.
         p.hf_scale_with_doc = false;
         p.hf_align_with_margins = false;
       },
       "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
       "header=\"0.3\" footer=\"0.3\"/><pageSetup orientation=\"portrait\"/>"
       "<headerFooter differentOddEven=\"1\" scaleWithDoc=\"0\" alignWithMargins=\"0\">"
       "<oddHeader>&amp;CTitle &amp; &lt;b&gt;</oddHeader><oddFooter>&amp;P</oddFooter>"
       "<evenHeader>eh</evenHeader><evenFooter>ef</evenFooter><firstHeader>fh</firstHeader>"
       "<firstFooter>ff</firstFooter></headerFooter>"},
  };
  // Every writer appends to the same string, so the calls must keep the order of the expected
  // text: options, margins, setup, header and footer, breaks. A writer with nothing to say adds
  // nothing, as the options and breaks do for the defaults.
  for (const Case& c : cases) {
    model::PrintSettings print = model::print_settings_default();
    c.setup(print);
    std::string out;
    xlsx::write_print_options(out, print);
    xlsx::write_page_margins(out, print);
    xlsx::write_page_setup(out, print, std::nullopt);
    xlsx::write_header_footer(out, print);
    xlsx::write_page_breaks(out, print);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// The id names a relationship to printer settings that were kept. It is added after the other
// attributes, and without an id, as in the cases above, no r:id appears.
TEST(PrintSettingsWriter, PageSetupNamesKeptPrinterSettings) {
  std::string out;
  xlsx::write_page_setup(out, model::print_settings_default(), "rId3");
  EXPECT_EQ(out, "<pageSetup orientation=\"portrait\" r:id=\"rId3\"/>");
}

}  // namespace sheet_rules_writer_test
