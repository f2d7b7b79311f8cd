// The defined names that go with a copied sheet.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "structure/scoped_name_copy.h"

namespace {

model::DefinedName defined(std::string name, std::optional<size_t> scope, std::string formula) {
  model::DefinedName d;
  d.name = std::move(name);
  d.scope = scope;
  d.formula = std::move(formula);
  return d;
}

TEST(CopySheetScopedNames, CopiesOnlyTheSourceSheetsNamesPointingAtTheCopy) {
  // Total spells its sheet in lower case and must still be redirected. Rate has no scope and Other
  // belongs to sheet 1, so both stay behind although they point at Sheet1: six names give four
  // copies.
  std::vector<model::DefinedName> names = {
      defined("Total", 0, "SUM(sheet1!B2:B9)"),
      defined("Rate", std::nullopt, "Sheet1!$B$1"),
      defined("Other", 1, "Sheet1!A1"),
      defined("Mixed", 0, "Sheet1!A1+Data!C3+'Sheet1'!$D$4"),
      defined("Broken", 0, "SUM(("),
      defined("Span", 0, "SUM(Sheet1:Sheet3!A1)"),
  };
  names[0].comment = "running total";
  names[0].hidden = true;

  // Sheet 0 is the source and 3 the index of the copy, which becomes the scope of the copied
  // names.
  const auto copies = structure::copy_sheet_scoped_names(names, 0, 3, "Sheet1", "Sheet1 (2)");
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies[0].name, "Total");
  EXPECT_EQ(copies[0].scope, 3u);
  EXPECT_EQ(copies[0].formula, "SUM('Sheet1 (2)'!B2:B9)");
  EXPECT_EQ(copies[0].comment, "running total");
  EXPECT_TRUE(copies[0].hidden);
  // Both spellings of the source sheet change, and the new name needs quotes for its space and
  // parentheses; the reference to Data stays.
  EXPECT_EQ(copies[1].formula, "'Sheet1 (2)'!A1+Data!C3+'Sheet1 (2)'!$D$4");
  EXPECT_EQ(copies[2].name, "Broken");
  EXPECT_EQ(copies[2].formula, "SUM((");  // kept as written when it does not parse
  EXPECT_EQ(copies[2].scope, 3u);
  // Only the end of the span that names the source changes, and one pair of quotes encloses both
  // ends.
  EXPECT_EQ(copies[3].formula, "SUM('Sheet1 (2):Sheet3'!A1)");
  // The originals are untouched.
  EXPECT_EQ(names[0].formula, "SUM(sheet1!B2:B9)");
  EXPECT_EQ(names[0].scope, 0u);
}

}  // namespace
