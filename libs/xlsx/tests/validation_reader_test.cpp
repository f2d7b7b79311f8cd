/*
 * Checks how a data validation element is turned into a model::Validation, and how its operator
 * names are mapped. The tests parse a short XML text and hand the root to read_data_validations,
 * whose empty result means that the element has no usable range. They cover both the main form,
 * which keeps its ranges in an attribute, and the extension form, which keeps them in a child
 * element.
 */
#include "xlsx/validation_reader.h"

#include <gtest/gtest.h>

#include "package/xml/xml_reader.h"
#include "xlsx/compare_operator.h"

namespace validation_reader_test {

using model::CompareOp;
using model::ErrorStyle;
using model::Validation;
using model::ValidationKind;

package::XmlElement parse(const std::string& xml) {
  // The failure is recorded here and an empty element returned, so a typing mistake in a test's
  // XML shows up with its text.
  auto root = package::parse_xml(xml);
  EXPECT_TRUE(root) << xml;
  return root ? std::move(root).value() : package::XmlElement{};
}

std::optional<Validation> read(const std::string& xml) { return xlsx::read_data_validations(parse(xml)); }

// Names are matched with their exact case, so `GreaterThan` is unknown. Unknown and absent
// operators both become Between.
TEST(ParseCompareOperator, Table) {
  struct {
    std::optional<std::string_view> text;
    CompareOp want;
  } cases[] = {
      {"between", CompareOp::Between},
      {"notBetween", CompareOp::NotBetween},
      {"equal", CompareOp::Equal},
      {"notEqual", CompareOp::NotEqual},
      {"greaterThan", CompareOp::Greater},
      {"lessThan", CompareOp::Less},
      {"greaterThanOrEqual", CompareOp::GreaterOrEqual},
      {"lessThanOrEqual", CompareOp::LessOrEqual},
      {"GreaterThan", CompareOp::Between},
      {std::nullopt, CompareOp::Between},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xlsx::parse_compare_operator(c.text), c.want) << c.text.value_or("(none)");
}

TEST(ReadDataValidation, MainFormWithEveryField) {
  // Formulas and texts are treated differently: ` 5 ` is trimmed to `5`, but the title ` Oops `
  // keeps its spaces. The flags are given as both `1` and `true`, which must mean the same.
  auto v = read(
      R"(<dataValidation type="whole" operator="greaterThan" allowBlank="1" showInputMessage="1"
          showErrorMessage="true" errorStyle="warning" errorTitle=" Oops " error="Too small"
          promptTitle="Hint" prompt="Enter a number" sqref="A1:A10 C1">
          <formula1> 5 </formula1><formula2>_xlfn.XOR(TRUE,FALSE)</formula2></dataValidation>)");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ranges.size(), 2u);
  EXPECT_EQ(v->kind, ValidationKind::Whole);
  EXPECT_EQ(v->op, CompareOp::Greater);
  EXPECT_EQ(v->f1, "5");
  // The `_xlfn.` prefix belongs to the file form of newer functions and is taken off for the
  // model.
  EXPECT_EQ(v->f2, std::optional<std::string>("XOR(TRUE,FALSE)"));
  EXPECT_TRUE(v->allow_blank);
  EXPECT_TRUE(v->show_input);
  EXPECT_TRUE(v->show_error);
  // No showDropDown attribute is given, and its absence means that the arrow is shown.
  EXPECT_TRUE(v->in_cell_dropdown);
  EXPECT_EQ(v->error_style, ErrorStyle::Warning);
  EXPECT_EQ(v->error_title, " Oops ");
  EXPECT_EQ(v->error_message, "Too small");
  EXPECT_EQ(v->input_title, "Hint");
  EXPECT_EQ(v->input_message, "Enter a number");
}

TEST(ReadDataValidation, Defaults) {
  auto v = read(R"(<dataValidation sqref="B2"/>)");
  ASSERT_TRUE(v);
  Validation want;
  // Rows and columns count from zero, so B2 is row 1, column 1, and a single cell is a range with
  // equal corners.
  want.ranges = {core::RangeRef{{1, 1}, {1, 1}}};
  want.in_cell_dropdown = true;
  EXPECT_EQ(*v, want);
}

TEST(ReadDataValidation, ExtensionFormReadsChildren) {
  auto v = read(
      R"(<x14:dataValidation type="list" xmlns:x14="x" xmlns:xm="m">
           <x14:formula1><xm:f>Lists!$A$1:$A$3</xm:f></x14:formula1>
           <xm:sqref>D1:D9</xm:sqref></x14:dataValidation>)");
  ASSERT_TRUE(v);
  // D1:D9 is column 3, rows 0 to 8. It comes from the xm:sqref child, as this form has no sqref
  // attribute.
  EXPECT_EQ(v->ranges, (std::vector<core::RangeRef>{{{0, 3}, {8, 3}}}));
  EXPECT_EQ(v->kind, ValidationKind::List);
  EXPECT_EQ(v->f1, "=Lists!$A$1:$A$3");
}

// For a list, a reference gets a leading `=` to tell it from a literal list of items, which stays
// in its quotes; an empty formula stays empty. Other kinds go the opposite way and lose a leading
// `=`, so `=1.5` becomes `1.5`.
TEST(ReadDataValidation, FirstFormulaByKind) {
  struct {
    const char* type;
    const char* formula1;
    const char* want;
  } cases[] = {
      {"list", "$A$1:$A$5", "=$A$1:$A$5"},
      {"list", "\"Red,Green,Blue\"", "\"Red,Green,Blue\""},
      {"list", "", ""},
      {"custom", "_xlfn.ISFORMULA(A1)", "ISFORMULA(A1)"},
      {"textLength", "\"abc\"", "\"abc\""},
      {"decimal", "=1.5", "1.5"},
  };
  for (const auto& c : cases) {
    auto v = read(std::string(R"(<dataValidation sqref="A1" type=")") + c.type + "\"><formula1>" +
                  c.formula1 + "</formula1></dataValidation>");
    ASSERT_TRUE(v) << c.type;
    EXPECT_EQ(v->f1, c.want) << c.type << " " << c.formula1;
  }
}

TEST(ReadDataValidation, AttributeTables) {
  struct {
    const char* attrs;
    ValidationKind kind;
    CompareOp op;
    ErrorStyle style;
    // The opposite of the file's attribute: showDropDown="1" hides the arrow and gives false,
    // while "0" or no attribute gives true.
    bool dropdown;
  } cases[] = {
      {R"(type="decimal" operator="notBetween" errorStyle="information")", ValidationKind::Decimal,
       CompareOp::NotBetween, ErrorStyle::Information, true},
      {R"(type="date" operator="lessThanOrEqual" showDropDown="1")", ValidationKind::Date,
       CompareOp::LessOrEqual, ErrorStyle::Stop, false},
      {R"(type="time" operator="equal" showDropDown="0")", ValidationKind::Time, CompareOp::Equal,
       ErrorStyle::Stop, true},
      {R"(type="none" operator="nonsense" errorStyle="stop")", ValidationKind::Any, CompareOp::Between,
       ErrorStyle::Stop, true},
      {R"(type="Whole" errorStyle="Warning")", ValidationKind::Any, CompareOp::Between, ErrorStyle::Stop,
       true},
  };
  // Unknown or wrongly cased values do not drop the validation. They fall back to Any, Between and
  // Stop, as the last two cases show.
  for (const auto& c : cases) {
    auto v = read(std::string(R"(<dataValidation sqref="A1" )") + c.attrs + "/>");
    ASSERT_TRUE(v) << c.attrs;
    EXPECT_EQ(v->kind, c.kind) << c.attrs;
    EXPECT_EQ(v->op, c.op) << c.attrs;
    EXPECT_EQ(v->error_style, c.style) << c.attrs;
    EXPECT_EQ(v->in_cell_dropdown, c.dropdown) << c.attrs;
  }
}

// A validation without a range applies to no cell, so the reader returns nothing. `A0` is no cell
// because rows in references start at 1, and an sqref attribute that is present but empty is not
// made up for by a child element.
TEST(ReadDataValidation, NoUsableRangeDropsTheValidation) {
  EXPECT_FALSE(read(R"(<dataValidation type="whole"><formula1>1</formula1></dataValidation>)"));
  EXPECT_FALSE(read(R"(<dataValidation sqref="junk A0"/>)"));
  EXPECT_FALSE(read(R"(<dataValidation sqref=""><sqref>A1</sqref></dataValidation>)"));
  // Extra spaces and an unreadable piece between good ones are passed over.
  auto v = read(R"(<dataValidation sqref="  A1:B2  ?? C3 "/>)");
  // A1:B2 and C3 remain, so one bad piece does not cost the good ones.
  ASSERT_TRUE(v);
  EXPECT_EQ(v->ranges.size(), 2u);
}

}  // namespace validation_reader_test
