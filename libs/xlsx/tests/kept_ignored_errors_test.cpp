// The cells whose error markers a file turns off (ignoredErrors), which the
// model does not hold, are kept and written back; once rows or columns move
// under them they are dropped, and the save says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "passthrough_fixture.h"
#include "saved_package.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/passthrough.h"

namespace kept_ignored_errors_test {

using testing::HasSubstr;
using testing::Not;

package::ImportResult opened(const std::string& ignored) {
  xlsx_test::TypedPackage pkg;
  pkg.set(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + xlsx_test::kMainNs +
          "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>007</t></is></c></row></sheetData>"
          "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
          "footer=\"0.3\"/>" +
          ignored + "</worksheet>",
      xlsx_test::kWorksheetType);
  auto read = xlsx::import_xlsx(pkg.zip());
  EXPECT_TRUE(read.ok());
  return read.ok() ? std::move(read).value() : package::ImportResult{};
}

TEST(KeptIgnoredErrors, AreWrittenBackCheckedFlagByFlag) {
  struct Case {
    const char* read;
    const char* written;  // empty: nothing
  };
  const Case cases[] = {
      {"<ignoredErrors><ignoredError sqref=\"A1 B2:C3\" numberStoredAsText=\"1\"/>"
       "<ignoredError sqref=\"A2\" evalError=\"true\" formula=\"0\"/></ignoredErrors>",
       "<ignoredErrors><ignoredError sqref=\"A1 B2:C3\" numberStoredAsText=\"1\"/>"
       "<ignoredError sqref=\"A2\" evalError=\"1\"/></ignoredErrors>"},
      // No cells, no flag, or an unknown attribute only: nothing to keep.
      {"<ignoredErrors><ignoredError sqref=\"\" formula=\"1\"/><ignoredError sqref=\"A1\"/>"
       "<ignoredError sqref=\"A1\" x=\"1\"/></ignoredErrors>",
       ""},
  };
  for (const Case& c : cases) {
    const package::ImportResult r = opened(c.read);
    const std::string xml = xlsx_test::save(r.workbook).text("xl/worksheets/sheet1.xml");
    if (*c.written) {
      // After the page setup, where the schema puts it.
      EXPECT_THAT(xml, HasSubstr(std::string("/>") + c.written)) << c.read;
      EXPECT_LT(xml.find("<pageSetup"), xml.find("<ignoredErrors>"));
    } else {
      EXPECT_THAT(xml, Not(HasSubstr("ignoredError"))) << c.read;
    }
  }
}

TEST(KeptIgnoredErrors, RowsInsertedUnderThemDropThemWithANotice) {
  package::ImportResult r =
      opened("<ignoredErrors><ignoredError sqref=\"A1\" numberStoredAsText=\"1\"/></ignoredErrors>");
  r.workbook.sheets[0].mut().kept_line_changes.push_back({false, true, 0, 1});
  const xlsx_test::SavedParts saved = xlsx_test::save(r.workbook);
  EXPECT_THAT(saved.text("xl/worksheets/sheet1.xml"), Not(HasSubstr("ignoredError")));
  EXPECT_THAT(saved.notices,
              testing::Contains("sheet \"Data\": the cells whose error markers are turned off were "
                                "dropped on save: rows or columns were inserted or deleted there"));
}

}  // namespace kept_ignored_errors_test
