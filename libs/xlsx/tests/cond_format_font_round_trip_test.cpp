// A conditional format's font name and size read back as they were written,
// whether or not the format sets anything else of the font.

#include <gtest/gtest.h>

#include "model/rules.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/tests/sheet_writer_fixture.h"
#include "xlsx/write_xlsx.h"

namespace cond_format_font_round_trip_test {

model::Style format_style(const char* name, float size, bool bold) {
  model::Style style = model::style_default();
  style.font.name = name;
  style.font.size = size;
  style.font.bold = bold;
  return style;
}

TEST(CondFormatFontRoundTrip, NameAndSizeComeBack) {
  const model::Style styles[] = {
      format_style("Cambria", 11.0f, true),   // name beside other font settings
      format_style("Arial", 11.0f, false),    // only the name
      format_style("Calibri", 14.5f, false),  // only the size
      format_style("Calibri", 11.0f, true),   // neither: the base name and size
  };
  model::Workbook wb = xlsx_test::workbook_with_styles();
  model::Sheet& sheet = xlsx_test::first_sheet(wb);
  uint32_t priority = 1;
  for (const model::Style& style : styles) {
    sheet.cond_formats.push_back(model::CondFormat{{xlsx_test::range("A1:A5")},
                                                   model::CfRule{model::CfRule::Expression{"A1>0", style}},
                                                   priority++,
                                                   false});
  }
  auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
  ASSERT_TRUE(saved.ok());
  auto read = xlsx::import_xlsx(saved->bytes);
  ASSERT_TRUE(read.ok());
  const auto& back = read->workbook.sheets[0]->cond_formats;
  ASSERT_EQ(back.size(), std::size(styles));
  for (size_t i = 0; i < back.size(); ++i) {
    const auto* rule = std::get_if<model::CfRule::Expression>(&back[i].rule.form);
    ASSERT_NE(rule, nullptr) << i;
    EXPECT_EQ(rule->style.font, styles[i].font) << i;
  }
}

}  // namespace cond_format_font_round_trip_test
