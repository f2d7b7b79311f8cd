/*
 * Decodes binary formula token streams and compares the printed formula, or the failure phrase,
 * with an expected string. Tokens are in postfix order, so operands come before the operator that
 * consumes them, and the contents of array constants travel in a second byte string. Most tests go
 * through one helper that folds success and failure into a single string, and the sheet and name
 * tests share one set of link tables. The intersection test calls the decoder directly, because it
 * needs both settings of a flag that the helper holds at false.
 */
#include <gtest/gtest.h>

#include "formula/printer.h"
#include "import/tests/biff_writer.h"
#include "import/xls/biff_formula.h"

namespace imports {
namespace {

using testing::Bytes;

// Turns either outcome into one string, so a table needs a single expected column: the printed
// formula, or "! " and the failure phrase. The intersect argument is fixed at false here, so no
// result obtained through this helper shows an added "@".
std::string decoded(const std::string& tokens, const FormulaLinks& links = {}, uint32_t row = 0,
                    uint32_t col = 0, uint8_t mode = 0, const std::string& extra = {}) {
  BiffFormulaResult r = decode_biff_formula(tokens, extra, row, col, mode, false, links);
  if (const auto* f = std::get_if<BiffFormulaFailure>(&r)) return "! " + f->phrase;
  // The failure alternative has already returned above, so this get cannot throw.
  return formula::print_formula_string(std::get<formula::Expr>(r));
}

// Tables behind the name and sheet cases. Tokens number defined and external names from 1 but
// entries of extern_sheets from 0, so name 1 is "Rate" while sheet entry 1 is the second triple.
FormulaLinks sample_links() {
  FormulaLinks links;
  links.sheet_names = {"First", "Second Sheet", "Third"};
  links.defined_names = {"Rate", "Broken"};
  // Runs parallel to defined_names: the 1 marks "Broken" as a name whose own formula failed.
  links.name_failed = {0, 1};
  BiffLink own;
  own.own_workbook = true;
  BiffLink addin;
  addin.add_in = true;
  addin.external_names = {"_xlws.sort", "_XLFN.ODD"};
  // With neither flag set, this link is treated as another workbook, which the decoder refuses.
  BiffLink other;
  links.links = {own, addin, other};
  // Each triple is a link index, then the first and last sheet. Entry 1 spans 'Second
  // Sheet:Third', entry 2 uses -1 for a deleted sheet and prints #REF!, entries 3 and 4 lead to
  // the add-in and the other workbook, and entry 5 names link 9, past the three that exist.
  links.extern_sheets = {{0, 0, 0}, {0, 1, 2}, {0, -1, -1}, {1, 0, 0}, {2, 0, 0}, {9, 0, 0}};
  return links;
}

TEST(BiffFormula, Tokens) {
  struct Case {
    const char* name;
    std::string tokens;
    std::string result;
  };
  // In a reference's column word the low byte is the column, 0x8000 makes the row relative and
  // 0x4000 the column. Row 2 with 0xC001 is therefore B3, and with 0x0001 it is $B$3. An area over
  // rows 0 to 0xFFFF prints as whole columns and one over columns 0 to 0xFF as whole rows; when
  // both hold, columns win, giving A:IV. The choose attribute with count 3 carries four 16-bit
  // offsets, the 8 raw bytes, which must be skipped for the next token to line up.
  const Case cases[] = {
      {"empty", "", "! malformed formula (operand missing)"},
      {"one plus two", Bytes().u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x03), "1+2"},
      {"an unused operand", Bytes().u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x03).u8(0x1E).u16(3),
       "! malformed formula (unused operands)"},
      {"value-class reference reads as a reference", Bytes().u8(0x44).u16(2).u16(0xC001), "B3"},
      {"absolute reference", Bytes().u8(0x24).u16(2).u16(0x0001), "$B$3"},
      {"whole columns", Bytes().u8(0x25).u16(0).u16(0xFFFF).u16(0xC002).u16(0xC003), "C:D"},
      {"whole rows", Bytes().u8(0x25).u16(4).u16(9).u16(0xC000).u16(0xC0FF), "5:10"},
      {"everything is whole columns", Bytes().u8(0x25).u16(0).u16(0xFFFF).u16(0xC000).u16(0xC0FF), "A:IV"},
      {"a range", Bytes().u8(0x25).u16(0).u16(4).u16(0x0000).u16(0xC001), "$A$1:B5"},
      {"text, 16-bit", Bytes().u8(0x17).u8(2).u8(1).u16(0x00E9).u16('x'), "\"\xC3\xA9x\""},
      {"booleans and errors", Bytes().u8(0x1D).u8(1).u8(0x1C).u8(0x07).u8(0x10), "(TRUE,#DIV/0!)"},
      {"an unknown error byte", Bytes().u8(0x1C).u8(0x05), "! unknown error constant"},
      {"a number", Bytes().u8(0x1F).f64(2.5).u8(0x13).u8(0x14), "-2.5%"},
      {"infinity", Bytes().u8(0x1F).f64(1.0 / 0.0), "! invalid number constant"},
      {"fixed call", Bytes().u8(0x1E).u16(4).u8(0x21).u16(20), "SQRT(4)"},
      {"variable function through the fixed token", Bytes().u8(0x1E).u16(4).u8(0x21).u16(4),
       "! unknown function argument count"},
      {"variable call", Bytes().u8(0x1E).u16(1).u8(0x16).u8(0x22).u8(2).u16(4), "SUM(1,)"},
      {"a missing argument", Bytes().u8(0x22).u8(2).u16(4), "! malformed formula (argument missing)"},
      {"unknown function", Bytes().u8(0x22).u8(0).u16(202), "! unknown function"},
      {"macro command", Bytes().u8(0x22).u8(0).u16(0x8001), "! macro sheet commands"},
      {"sum attribute", Bytes().u8(0x25).u16(0).u16(1).u16(0xC000).u16(0xC000).u8(0x19).u8(0x10).u16(0),
       "SUM(A1:A2)"},
      {"choose attribute pushes nothing",
       Bytes().u8(0x1E).u16(1).u8(0x19).u8(0x04).u16(3).raw(std::string(8, '\0')), "1"},
      {"parentheses", Bytes().u8(0x1E).u16(1).u8(0x15), "(1)"},
      {"ptgExp inside", Bytes().u8(0x01).u16(0).u16(0), "! nested shared or array formula reference"},
      {"data table", Bytes().u8(0x02).u16(0).u16(0), "! what-if data tables"},
      {"unknown token", Bytes().u8(0x2E), "! unknown formula token"},
      {"truncated operand", Bytes().u8(0x1E).u8(1), "! truncated formula"},
      {"reference errors", Bytes().u8(0x2A).u32(0).u8(0x3D).raw(std::string(10, '\0')).u8(0x10),
       "(#REF!,#REF!)"},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.tokens), c.result) << c.name;
}

// Pins the depth limit from both sides: 255 parentheses around the operand decode, 256 do not. For
// 16,385 missing-argument tokens the length is what gets reported, not the operands left unused.
TEST(BiffFormula, NestingLimit) {
  auto parens = [](int n) {
    Bytes b;
    b.u8(0x1E).u16(1);
    for (int i = 0; i < n; ++i) b.u8(0x15);
    return b.str();
  };
  EXPECT_NE(decoded(parens(255)).substr(0, 1), "!");
  EXPECT_EQ(decoded(parens(256)), "! formula nested too deeply");
  EXPECT_EQ(decoded(std::string(16'385, '\x16')), "! formula too long");
}

// Here the row and column fields are signed offsets from the base cell wherever the relative bit
// is set. From row index 10, 0xFFFF is -1, giving index 9, printed as row 10. From column 0, 0xFF
// is also -1 and wraps round to column 255, IV. A field without its bit stays absolute, hence the
// $.
TEST(BiffFormula, RelativeTokensUseTheBaseCell) {
  EXPECT_EQ(decoded(Bytes().u8(0x2C).u16(0xFFFF).u16(0x8000), {}, 10, 0), "$A10");
  EXPECT_EQ(decoded(Bytes().u8(0x2C).u16(0).u16(0x40FF), {}, 0, 0), "IV$1");
  EXPECT_EQ(decoded(Bytes().u8(0x2C).u16(1).u16(0xC001), {}, 4, 2), "D6");
}

TEST(BiffFormula, NamesAndSheets) {
  const FormulaLinks links = sample_links();
  struct Case {
    const char* name;
    std::string tokens;
    uint8_t mode;
    std::string result;
  };
  // Function 255 calls whatever its first operand names, and the argument count includes that
  // operand: a count of 2 with "_xlws.sort" and 1 gives SORT(1). That is why a count of 0 is
  // malformed, and a number in the first place is a call through an expression. Mode 2 decodes as
  // the body of a defined name, where a reference to a failed name is kept.
  const Case cases[] = {
      {"a name", Bytes().u8(0x23).u32(1), 0, "Rate"},
      {"a name whose formula failed, in a cell", Bytes().u8(0x23).u32(2), 0,
       "! defined names Varnell skipped"},
      {"the same inside a name", Bytes().u8(0x23).u32(2), 2, "Broken"},
      {"name 0", Bytes().u8(0x23).u32(0), 0, "! reference to a missing defined name"},
      {"name past the list", Bytes().u8(0x23).u32(3), 0, "! reference to a missing defined name"},
      {"one sheet", Bytes().u8(0x3A).u16(0).u16(0).u16(0x0000), 0, "First!$A$1"},
      {"a sheet range", Bytes().u8(0x3B).u16(1).u16(0).u16(1).u16(0xC000).u16(0xC000), 0,
       "'Second Sheet:Third'!A1:A2"},
      {"a deleted sheet", Bytes().u8(0x3A).u16(2).u16(0).u16(0), 0, "#REF!"},
      {"a missing sheet link", Bytes().u8(0x3A).u16(40).u16(0).u16(0), 0,
       "! reference to a missing sheet link"},
      {"another workbook", Bytes().u8(0x3A).u16(4).u16(0).u16(0), 0,
       "! references to other workbooks (external links)"},
      {"a missing workbook link", Bytes().u8(0x3A).u16(5).u16(0).u16(0), 0,
       "! reference to a missing workbook link"},
      {"relative 3-D reference in a name is offset", Bytes().u8(0x3A).u16(0).u16(1).u16(0xC001), 2,
       "First!B2"},
      {"a future function through an add-in name",
       Bytes().u8(0x39).u16(3).u32(1).u8(0x1E).u16(1).u8(0x22).u8(2).u16(255), 0, "SORT(1)"},
      {"an upper-case prefix stays", Bytes().u8(0x39).u16(3).u32(2).u8(0x22).u8(1).u16(255), 0,
       "_XLFN.ODD()"},
      {"a call through an expression", Bytes().u8(0x1E).u16(1).u8(0x22).u8(1).u16(255), 0,
       "! function call through an expression"},
      {"a user call without arguments", Bytes().u8(0x22).u8(0).u16(255), 0, "! malformed function call"},
      {"external name 0", Bytes().u8(0x39).u16(3).u32(0), 0, "! invalid name index"},
      {"external name past the list", Bytes().u8(0x39).u16(3).u32(3), 0, "! reference to a missing name"},
      {"a name in another workbook", Bytes().u8(0x39).u16(4).u32(1), 0,
       "! names in other workbooks (external links)"},
  };
  // The base cell is row 0, column 0 for every case, so the offsets 1 and 1 in the mode 2
  // reference land on B2.
  for (const Case& c : cases) EXPECT_EQ(decoded(c.tokens, links, 0, 0, c.mode), c.result) << c.name;
}

// An ordinary cell formula took one value wherever a token's class asked for
// one; "@" marks those places, and nothing else changes.
TEST(BiffFormula, ValueClassOperandsAreIntersected) {
  // The area A1:A3 (relative) of class `cls`: 0x20 reference, 0x40 value, 0x60 array.
  auto area = [](uint8_t cls) { return Bytes().u8(cls | 0x05).u16(0).u16(2).u16(0xC000).u16(0xC000).str(); };
  // The arguments stay reference class, so only the class of the call itself varies between cases.
  // It uses the fixed-count token, which carries no argument count.
  auto frequency = [&](uint8_t cls) {  // FREQUENCY(A1:A3,A1:A3)
    return area(0x20) + area(0x20) + Bytes().u8(cls | 0x01).u16(252).str();
  };
  // The token holds only seven filler bytes; the values come from pair_extra, which starts with
  // columns minus one and rows minus one. 1 and 0 therefore mean two columns by one row, {1,2}.
  const std::string pair = Bytes().u8(0x40).raw(std::string(7, '\0'));
  const std::string pair_extra = Bytes().u8(1).u16(0).u8(0x01).f64(1).u8(0x01).f64(2);
  // Only the right operand and the ">" are here, so it must follow tokens that leave a left
  // operand on the stack.
  const std::string gt_zero = Bytes().u8(0x1E).u16(0).u8(0x0D);
  const std::string one = Bytes().u8(0x1E).u16(1);
  const FormulaLinks links = sample_links();
  struct Case {
    const char* name;
    std::string tokens;
    std::string extra;
    std::string intersected;
    std::string as_written;  // an array formula or a defined name
  };
  // A mark appears only where several values could be reduced to one: a value-class A1:A3 gets
  // "@", but A1:A1 does not. IF and CHOOSE of value class mark just their first argument, the
  // condition or index. For an add-in function the class of the call token decides, not that of
  // the name token: 0x59 followed by 0x22 is unmarked, followed by 0x42 it is marked.
  const Case cases[] = {
      {"a value-class area", area(0x40), "", "@A1:A3", "A1:A3"},
      {"a reference-class area", area(0x20), "", "A1:A3", "A1:A3"},
      {"an array-class area", area(0x60), "", "A1:A3", "A1:A3"},
      {"a value-class cell", Bytes().u8(0x44).u16(2).u16(0xC001), "", "B3", "B3"},
      {"a value-class area of one cell", Bytes().u8(0x45).u16(0).u16(0).u16(0xC000).u16(0xC000), "", "A1:A1",
       "A1:A1"},
      {"areas under an operator", area(0x40) + area(0x40) + Bytes().u8(0x05).str(), "", "@A1:A3*@A1:A3",
       "A1:A3*A1:A3"},
      {"a value-class array constant", pair, pair_extra, "@{1,2}", "{1,2}"},
      {"an array-class array constant", Bytes().u8(0x60).raw(std::string(7, '\0')), pair_extra, "{1,2}",
       "{1,2}"},
      {"a value-class name", Bytes().u8(0x43).u32(1), "", "@Rate", "Rate"},
      {"a reference-class name", Bytes().u8(0x23).u32(1), "", "Rate", "Rate"},
      {"a value-class call of a function that gives an array", frequency(0x40), "", "@FREQUENCY(A1:A3,A1:A3)",
       "FREQUENCY(A1:A3,A1:A3)"},
      {"an array-class one", frequency(0x60), "", "FREQUENCY(A1:A3,A1:A3)", "FREQUENCY(A1:A3,A1:A3)"},
      {"a value-class call lifted over an array keeps every result",
       frequency(0x60) + Bytes().u8(0x41).u16(24).str(), "", "ABS(FREQUENCY(A1:A3,A1:A3))",
       "ABS(FREQUENCY(A1:A3,A1:A3))"},
      {"a value-class IF takes one value of its condition",
       frequency(0x60) + gt_zero + one + Bytes().u8(0x42).u8(2).u16(1).str(), "",
       "IF(@(FREQUENCY(A1:A3,A1:A3)>0),1)", "IF(FREQUENCY(A1:A3,A1:A3)>0,1)"},
      {"a reference-class IF is lifted over it",
       frequency(0x60) + gt_zero + one + Bytes().u8(0x22).u8(2).u16(1).str(), "",
       "IF(FREQUENCY(A1:A3,A1:A3)>0,1)", "IF(FREQUENCY(A1:A3,A1:A3)>0,1)"},
      {"a value-class IF over one value", one + one + Bytes().u8(0x42).u8(2).u16(1).str(), "", "IF(1,1)",
       "IF(1,1)"},
      {"a value-class CHOOSE takes one index", area(0x60) + one + Bytes().u8(0x42).u8(2).u16(100).str(), "",
       "CHOOSE(@A1:A3,1)", "CHOOSE(A1:A3,1)"},
      {"a future function through a value-class add-in name",
       Bytes().u8(0x59).u16(3).u32(1).str() + area(0x20) + Bytes().u8(0x22).u8(2).u16(255).str(), "",
       "SORT(A1:A3)", "SORT(A1:A3)"},
      {"which, of the value class, takes one value of what it gives",
       Bytes().u8(0x59).u16(3).u32(1).str() + area(0x20) + Bytes().u8(0x42).u8(2).u16(255).str(), "",
       "@SORT(A1:A3)", "SORT(A1:A3)"},
  };
  for (const Case& c : cases) {
    for (const bool intersect : {true, false}) {
      BiffFormulaResult r = decode_biff_formula(c.tokens, c.extra, 0, 0, 0, intersect, links);
      // Has to be an ASSERT, since the get below would throw on a failure. The phrase in the
      // message is read only when the check fails, which is when the second alternative is the one
      // held.
      ASSERT_TRUE(std::holds_alternative<formula::Expr>(r)) << c.name << ": " << std::get<1>(r).phrase;
      EXPECT_EQ(formula::print_formula_string(std::get<formula::Expr>(r)),
                intersect ? c.intersected : c.as_written)
          << c.name << (intersect ? "" : " (as written)");
    }
  }
}

TEST(BiffFormula, ArrayConstants) {
  const std::string tokens = Bytes().u8(0x60).raw(std::string(7, '\0'));
  // Values run row by row, each after a type byte. Text has a 16-bit length and a flag byte, while
  // the boolean and the error are one byte padded with seven, filling the same eight bytes as a
  // number.
  const std::string extra = Bytes()
                                .u8(1)
                                .u16(1)  // 2 columns, 2 rows
                                .u8(0x01)
                                .f64(1.5)
                                .u8(0x02)
                                .u16(2)
                                .u8(0)
                                .raw("ab")
                                .u8(0x04)
                                .u8(1)
                                .raw(std::string(7, '\0'))
                                .u8(0x10)
                                .u8(0x2A)
                                .raw(std::string(7, '\0'));
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, extra), "{1.5,\"ab\";TRUE,#N/A}");
  // The header claims 256 by 256, or 65,536 values, which passes the size check and then runs out
  // of data. One more row, on the next line, makes 65,792 and is refused for its size.
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, Bytes().u8(255).u16(255).u8(0x01).str()), "! truncated formula");
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, Bytes().u8(255).u16(256).str()), "! array constant too large");
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, Bytes().u8(0).u16(0).u8(0x03).str()),
            "! unknown array constant value");
}

TEST(BiffFormula, ErrorBytes) {
  EXPECT_EQ(biff_error_value(0x07), core::CellError::Div0);
  EXPECT_EQ(biff_error_value(0x2A), core::CellError::NA);
  // An unrecognised byte falls back to #N/A here, whereas an unknown error byte inside a formula
  // token makes the whole decode fail.
  EXPECT_EQ(biff_error_value(0x99), core::CellError::NA);
  EXPECT_EQ(biff_error_value(0x2B), core::CellError::GettingData);
}

}  // namespace
}  // namespace imports
