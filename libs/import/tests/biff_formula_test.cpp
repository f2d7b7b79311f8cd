#include <gtest/gtest.h>

#include "formula/printer.h"
#include "import/tests/biff_writer.h"
#include "import/xls/biff_formula.h"

namespace imports {
namespace {

using testing::Bytes;

std::string decoded(const std::string& tokens, const FormulaLinks& links = {}, uint32_t row = 0,
                    uint32_t col = 0, uint8_t mode = 0, const std::string& extra = {}) {
  BiffFormulaResult r = decode_biff_formula(tokens, extra, row, col, mode, links);
  if (const auto* f = std::get_if<BiffFormulaFailure>(&r)) return "! " + f->phrase;
  return formula::print_formula_string(std::get<formula::Expr>(r));
}

FormulaLinks sample_links() {
  FormulaLinks links;
  links.sheet_names = {"First", "Second Sheet", "Third"};
  links.defined_names = {"Rate", "Broken"};
  links.name_failed = {0, 1};
  BiffLink own;
  own.own_workbook = true;
  BiffLink addin;
  addin.add_in = true;
  addin.external_names = {"_xlws.sort", "_XLFN.ODD"};
  BiffLink other;
  links.links = {own, addin, other};
  links.extern_sheets = {{0, 0, 0}, {0, 1, 2}, {0, -1, -1}, {1, 0, 0}, {2, 0, 0}, {9, 0, 0}};
  return links;
}

TEST(BiffFormula, Tokens) {
  struct Case {
    const char* name;
    std::string tokens;
    std::string result;
  };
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
  for (const Case& c : cases) EXPECT_EQ(decoded(c.tokens, links, 0, 0, c.mode), c.result) << c.name;
}

TEST(BiffFormula, ArrayConstants) {
  const std::string tokens = Bytes().u8(0x60).raw(std::string(7, '\0'));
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
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, Bytes().u8(255).u16(255).u8(0x01).str()), "! truncated formula");
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, Bytes().u8(255).u16(256).str()), "! array constant too large");
  EXPECT_EQ(decoded(tokens, {}, 0, 0, 0, Bytes().u8(0).u16(0).u8(0x03).str()),
            "! unknown array constant value");
}

TEST(BiffFormula, ErrorBytes) {
  EXPECT_EQ(biff_error_value(0x07), core::CellError::Div0);
  EXPECT_EQ(biff_error_value(0x2A), core::CellError::NA);
  EXPECT_EQ(biff_error_value(0x99), core::CellError::NA);
  EXPECT_EQ(biff_error_value(0x2B), core::CellError::GettingData);
}

}  // namespace
}  // namespace imports
