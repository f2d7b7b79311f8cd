/*
 * Checks how number format ids and codes map onto each other, what the default indexed palette
 * holds, and how a list of cell formats becomes a style table. Ids resolve through a custom map
 * first and the built-in codes second; the registry goes the other way and hands out custom ids. A
 * cell's format index reaches its style in two steps: xf_style_id looks it up in xf_map, and the
 * result is a position in the table.
 */
#include <gtest/gtest.h>

#include "model/style_table.h"
#include "xlsx/indexed_palette.h"
#include "xlsx/number_formats.h"
#include "xlsx/style_table_build.h"

namespace style_table_test {

using model::Style;

// An id without a built-in code, such as 23 or 164, gives nullopt here; falling back to General is
// the work of number_format_for_id.
TEST(NumberFormats, BuiltinCodes) {
  struct {
    uint32_t id;
    std::optional<std::string_view> want;
  } cases[] = {
      {0, "General"},
      {5, R"("$"#,##0_);\("$"#,##0\))"},
      {13, "# ?\?/??"},
      {14, "m/d/yyyy"},
      {22, "m/d/yyyy h:mm"},
      {23, std::nullopt},
      {36, std::nullopt},
      {37, "#,##0 ;(#,##0)"},
      {44, R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))"},
      {47, "mmss.0"},
      {49, "@"},
      {50, std::nullopt},
      {164, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(xlsx::builtin_number_format_code(c.id), c.want) << c.id;
}

TEST(NumberFormats, CustomOverridesBuiltinAndUnknownIsGeneral) {
  const xlsx::NumFmtMap custom = {{14, "dd/mm/yyyy"}, {164, "0.000"}};
  EXPECT_EQ(xlsx::number_format_for_id(14, custom), "dd/mm/yyyy");
  EXPECT_EQ(xlsx::number_format_for_id(164, custom), "0.000");
  EXPECT_EQ(xlsx::number_format_for_id(2, custom), "0.00");
  // 30 and 165 are in neither the map nor the built-in codes.
  EXPECT_EQ(xlsx::number_format_for_id(30, custom), "General");
  EXPECT_EQ(xlsx::number_format_for_id(165, custom), "General");
}

TEST(NumberFormats, EmptyCustomCodeFallsBackToTheIdsOwnCode) {
  // An empty custom code counts as absent: 14 gets its built-in code back, and 164, which has
  // none, becomes General.
  const xlsx::NumFmtMap custom = {{0, ""}, {14, ""}, {164, ""}};
  EXPECT_EQ(xlsx::number_format_for_id(0, custom), "General");
  EXPECT_EQ(xlsx::number_format_for_id(14, custom), "m/d/yyyy");
  EXPECT_EQ(xlsx::number_format_for_id(164, custom), "General");
}

TEST(NumberFormats, RegistryAssignsCustomIdsInOrder) {
  xlsx::NumFmtRegistry reg;
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "General"), 0u);
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "0.00"), 2u);
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "0.000"), 164u);
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "0.000"), 164u);
  // The dollar codes depend on the reader's region: written as custom.
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, R"("$"#,##0_);\("$"#,##0\))"), 165u);
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "m/d/yyyy"), 14u);
  // Built-in codes match exactly only.
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "general"), 166u);
  EXPECT_EQ(xlsx::numfmt_id_for_code(reg, "@"), 49u);
  // Three codes needed a custom id; the repeated "0.000" reused 164 and added no entry.
  ASSERT_EQ(reg.codes.size(), 3u);
  EXPECT_EQ(reg.codes[2], (std::pair<uint32_t, std::string>{166, "general"}));
}

TEST(IndexedPalette, DefaultEntries) {
  const auto p = xlsx::default_indexed_palette();
  ASSERT_EQ(p.size(), 64u);
  const uint32_t first[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(p[i], first[i]);
    // Entries 8 to 15 repeat entries 0 to 7.
    EXPECT_EQ(p[i + 8], first[i]);
  }
  EXPECT_EQ(p[16], 0x800000u);
  EXPECT_EQ(p[22], 0xC0C0C0u);
  EXPECT_EQ(p[40], 0x00CCFFu);
  EXPECT_EQ(p[63], 0x333333u);
}

Style filled(uint32_t rgb) {
  Style s;
  s.fill = {model::PatternType::Solid, model::Color::from_rgb(rgb), {}};
  return s;
}

TEST(BuildStyleTable, FirstFormatIsKeptWhole) {
  Style first = filled(0xFFFF00);
  first.font.name = "Arial";
  first.borders.bottom = {model::BorderStyle::Thin, {}};
  first.num_fmt = core::SharedText("m/d/yyyy");
  first.align.h = model::HAlign::Center;
  first.protection.locked = false;
  const Style second = first;
  const Style plain;
  const Style cell_xfs[] = {first, second, plain, filled(0xFF0000), plain};
  const auto built = xlsx::build_style_table(cell_xfs);
  // Unstyled cells wear the first format: its fill, border, number format,
  // alignment and protection as well as its font.
  EXPECT_EQ(model::style_at(built.table, 0), first);
  // Format 1 equals format 0 and shares its position, plain takes 1, the red fill 2, and the last
  // format finds plain again at 1.
  EXPECT_EQ(built.xf_map, (std::vector<uint32_t>{0, 0, 1, 2, 1}));
  EXPECT_EQ(built.table.styles.size(), 3u);
  EXPECT_EQ(model::style_at(built.table, 1), plain);
}

TEST(BuildStyleTable, NoFormatsGiveTheDefaultTable) {
  const auto built = xlsx::build_style_table({});
  EXPECT_TRUE(built.xf_map.empty());
  // One style is present even without formats, so position 0 can always be looked up.
  ASSERT_EQ(built.table.styles.size(), 1u);
  EXPECT_EQ(built.table.styles[0], model::style_default());
}

TEST(XfStyleId, OutOfRangeIsStyleZero) {
  const std::vector<uint32_t> map = {0, 3, 1};
  EXPECT_EQ(xlsx::xf_style_id(map, 1), 3u);
  EXPECT_EQ(xlsx::xf_style_id(map, 2), 1u);
  // The map has three entries, so 3 is the first index out of range.
  EXPECT_EQ(xlsx::xf_style_id(map, 3), 0u);
  EXPECT_EQ(xlsx::xf_style_id(map, UINT32_MAX), 0u);
  EXPECT_EQ(xlsx::xf_style_id({}, 0), 0u);
}

}  // namespace style_table_test
