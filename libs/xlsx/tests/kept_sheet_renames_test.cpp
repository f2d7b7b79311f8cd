// Kept charts and pivot caches go on naming a sheet after it is renamed:
// their formulas and source sheets are rewritten at the save.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "xlsx/kept_sheet_renames.h"

namespace kept_sheet_renames_test {

using model::KeptSheetRename;

TEST(KeptSheetRenames, NamesFollowTheRenamesInOrder) {
  const std::vector<KeptSheetRename> renames = {{"Data", "Sales"}, {"SALES", "Q1 Sales"}, {"Other", "Data"}};
  EXPECT_EQ(xlsx::renamed_sheet("data", renames), "Q1 Sales");
  EXPECT_EQ(xlsx::renamed_sheet("Other", renames), "Data");
  EXPECT_EQ(xlsx::renamed_sheet("Sheet3", renames), "Sheet3");
  EXPECT_EQ(xlsx::renamed_sheet("Data", {}), "Data");
}

TEST(KeptSheetRenames, FormulasAndSourceSheetsAreRewrittenAndNothingElse) {
  const std::vector<KeptSheetRename> renames = {{"Data", "Q1 Data"}, {"It's", "Plain"}};
  struct Case {
    const char* xml;
    std::optional<std::string> want;  // none: left as it is
  } cases[] = {
      {"<c:chart><c:f>Data!$A$1:$A$5</c:f><c:tx>Data!</c:tx></c:chart>",
       "<c:chart><c:f>'Q1 Data'!$A$1:$A$5</c:f><c:tx>Data!</c:tx></c:chart>"},
      // Every formula of the part, in several elements and forms.
      {"<c:ser><c:f>(Data!$A$1,Data!$A$3)</c:f><c:f>'It''s'!$B$2</c:f><c:f>Other!$C$1</c:f></c:ser>",
       "<c:ser><c:f>('Q1 Data'!$A$1,'Q1 Data'!$A$3)</c:f><c:f>Plain!$B$2</c:f><c:f>Other!$C$1</c:f></c:ser>"},
      {"<c:f>&apos;It&apos;&apos;s&apos;!$B$2</c:f>", "<c:f>Plain!$B$2</c:f>"},
      {"<pivotCacheDefinition><cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:C9\" "
       "sheet=\"DATA\"/></cacheSource></pivotCacheDefinition>",
       "<pivotCacheDefinition><cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:C9\" "
       "sheet=\"Q1 Data\"/></cacheSource></pivotCacheDefinition>"},
      // Nothing renamed, or nothing that parses: the part is written as read.
      {"<c:f>Other!$A$1</c:f>", std::nullopt},
      {"<c:f>Data!$A$1:</c:f>", std::nullopt},
      {"<c:f>Data!$A$1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xlsx::rename_kept_part_sheets(c.xml, renames), c.want) << c.xml;
  }
  EXPECT_EQ(xlsx::rename_kept_part_sheets("<c:f>Data!$A$1</c:f>", {}), std::nullopt);
}

}  // namespace kept_sheet_renames_test
