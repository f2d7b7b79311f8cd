/*
 * Checks the default style, style equality and hashing, and the table that gives each distinct
 * style a position. A StyleTable pairs a list of styles with an index for finding them, and
 * intern_style returns the position of an equal style or appends a new one. The equality tests
 * come first because interning depends on them: a field left out of style_eq would merge styles
 * that differ, and a hash that disagreed with it would let equal styles go unfound.
 */
#include "model/style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "model/style_table.h"

namespace {

using model::Style;

Style bold_style() {
  Style s = model::style_default();
  s.font.bold = true;
  return s;
}

// Each call builds its own SharedText, so two results with the same code can be equal without
// sharing storage. The hashing test depends on that.
Style with_format(const char* code) {
  Style s = model::style_default();
  s.num_fmt = core::SharedText(code);
  return s;
}

TEST(StyleDefaults, EveryFieldAtItsDefault) {
  Style s = model::style_default();
  EXPECT_EQ(s.font.name, "Calibri");
  EXPECT_EQ(s.font.size, 11.0f);
  EXPECT_FALSE(s.font.bold || s.font.italic || s.font.strike);
  EXPECT_EQ(s.font.underline, model::Underline::None);
  EXPECT_TRUE(s.font.color.is_auto());
  EXPECT_EQ(s.font.vert, model::VertAlign::Baseline);
  EXPECT_EQ(s.fill.pattern, model::PatternType::None);
  EXPECT_TRUE(s.fill.fg.is_auto() && s.fill.bg.is_auto());
  for (const model::BorderLine* line : {&s.borders.left, &s.borders.right, &s.borders.top, &s.borders.bottom,
                                        &s.borders.diag_down, &s.borders.diag_up}) {
    EXPECT_EQ(line->style, model::BorderStyle::None);
    EXPECT_TRUE(line->color.is_auto());
  }
  EXPECT_EQ(s.align.h, model::HAlign::General);
  EXPECT_EQ(s.align.v, model::VAlign::Bottom);
  EXPECT_FALSE(s.align.wrap || s.align.shrink);
  EXPECT_EQ(s.align.indent, 0);
  EXPECT_EQ(s.align.rotation, 0);
  EXPECT_EQ(s.num_fmt, "General");
  EXPECT_TRUE(s.protection.locked);
  EXPECT_FALSE(s.protection.hidden);
  EXPECT_EQ(model::Font{}, s.font);
}

// Default styles must point at the one text behind general_format_code instead of allocating a
// copy each.
TEST(StyleDefaults, GeneralCodeIsSharedNotCopied) {
  Style a = model::style_default();
  Style b = model::style_default();
  EXPECT_TRUE(a.num_fmt.same_storage_for_testing(b.num_fmt));
  EXPECT_TRUE(a.num_fmt.same_storage_for_testing(model::general_format_code()));
}

// Each case changes one field of the default style; every one must make the
// style unequal to the default and to every other case.
std::vector<std::function<void(Style&)>> single_field_changes() {
  // A field added to Style needs a case here, with a value other than its default; locked is set
  // to false because it starts as true. Some cases are near misses on purpose: an explicit rgb 0
  // must differ from the automatic color, and "general" from "General".
  return {
      [](Style& s) { s.font.name = "Arial"; },
      [](Style& s) { s.font.size = 12; },
      [](Style& s) { s.font.bold = true; },
      [](Style& s) { s.font.italic = true; },
      [](Style& s) { s.font.underline = model::Underline::Double; },
      [](Style& s) { s.font.strike = true; },
      [](Style& s) { s.font.color = model::Color::from_rgb(0); },
      [](Style& s) { s.font.color = model::Color::from_theme(1, 0); },
      [](Style& s) { s.font.vert = model::VertAlign::Subscript; },
      [](Style& s) { s.fill.pattern = model::PatternType::Solid; },
      [](Style& s) { s.fill.fg = model::Color::from_rgb(0xFF0000); },
      [](Style& s) { s.fill.bg = model::Color::from_rgb(0xFF0000); },
      [](Style& s) { s.borders.left.style = model::BorderStyle::Thin; },
      [](Style& s) { s.borders.right.style = model::BorderStyle::Thin; },
      [](Style& s) { s.borders.top.style = model::BorderStyle::Thin; },
      [](Style& s) { s.borders.bottom.style = model::BorderStyle::Thin; },
      [](Style& s) { s.borders.diag_down.style = model::BorderStyle::Thin; },
      [](Style& s) { s.borders.diag_up.style = model::BorderStyle::Thin; },
      [](Style& s) { s.borders.bottom.color = model::Color::from_theme(4, -250); },
      [](Style& s) { s.align.h = model::HAlign::Center; },
      [](Style& s) { s.align.v = model::VAlign::Top; },
      [](Style& s) { s.align.wrap = true; },
      [](Style& s) { s.align.shrink = true; },
      [](Style& s) { s.align.indent = 2; },
      [](Style& s) { s.align.rotation = -90; },
      [](Style& s) { s.num_fmt = core::SharedText("0.00"); },
      [](Style& s) { s.num_fmt = core::SharedText("general"); },
      [](Style& s) { s.protection.locked = false; },
      [](Style& s) { s.protection.hidden = true; },
  };
}

TEST(StyleEq, EveryFieldTakesPart) {
  auto changes = single_field_changes();
  std::vector<Style> styles;
  for (auto& change : changes) {
    Style s = model::style_default();
    change(s);
    styles.push_back(s);
  }
  // Comparing with the default catches a field that equality ignores. Comparing the pairs catches
  // fields that are mixed up, such as the left border being read as the right.
  for (size_t i = 0; i < styles.size(); ++i) {
    EXPECT_FALSE(model::style_eq(styles[i], model::style_default())) << "change " << i;
    for (size_t j = i + 1; j < styles.size(); ++j)
      EXPECT_FALSE(model::style_eq(styles[i], styles[j])) << "changes " << i << " and " << j;
  }
}

TEST(StyleEq, EqualValuesHashEqually) {
  Style a = with_format("0.00");
  Style b = with_format("0.00");  // different storage, same text
  EXPECT_FALSE(a.num_fmt.same_storage_for_testing(b.num_fmt));
  EXPECT_TRUE(model::style_eq(a, b));
  EXPECT_EQ(model::style_hash(a), model::style_hash(b));

  // 0.0f and -0.0f compare equal but have different bits, so hashing the raw bytes of the size
  // would give equal styles different hashes.
  Style pos = model::style_default(), neg = model::style_default();
  pos.font.size = 0.0f;
  neg.font.size = -0.0f;
  EXPECT_TRUE(model::style_eq(pos, neg));
  EXPECT_EQ(model::style_hash(pos), model::style_hash(neg));
}

// Follows the floating-point rule that NaN is unequal to itself. It also means style_eq cannot
// take a shortcut when both arguments are the same object.
TEST(StyleEq, NanSizeEqualsNothing) {
  Style s = model::style_default();
  s.font.size = std::nanf("");
  EXPECT_FALSE(model::style_eq(s, s));
}

// Position 0 is taken by the default from the start, so the first new style gets 1. Interning it
// again returns 1 and the list stays at two.
TEST(StyleTable, NewTableInternsDefaultAtZeroAndAppends) {
  model::StyleTable t = model::style_table_default();
  EXPECT_EQ(model::intern_style(t, model::style_default()), 0u);
  EXPECT_EQ(model::intern_style(t, bold_style()), 1u);
  EXPECT_EQ(model::intern_style(t, bold_style()), 1u);
  EXPECT_EQ(t.styles.size(), 2u);
}

TEST(StyleTable, FormatCodesCompareByExactText) {
  model::StyleTable t = model::style_table_default();
  EXPECT_EQ(model::intern_style(t, with_format("General")), 0u);
  EXPECT_EQ(model::intern_style(t, with_format("general")), 1u);
  EXPECT_EQ(t.styles.size(), 2u);
}

// The fallback is whatever style the table holds at position 0, here "0%", and not the global
// default. That default is used when the table has no styles at all.
TEST(StyleTable, StyleAtOutOfRangeGivesDefaultPosition) {
  model::StyleTable t = model::style_table_new(with_format("0%"));
  model::intern_style(t, bold_style());
  EXPECT_EQ(model::style_at(t, 5).num_fmt, "0%");
  EXPECT_TRUE(model::style_at(t, 1).font.bold);
  EXPECT_EQ(model::style_at(t, UINT32_MAX).num_fmt, "0%");

  model::StyleTable empty;
  EXPECT_TRUE(model::style_eq(model::style_at(empty, 0), model::style_default()));
  EXPECT_EQ(&model::style_at(empty, 0), &model::style_at(empty, 3));  // one shared value
}

// The first intern_style call has to take the existing list into the index, or it would append a
// again at 3. Both 0 and 2 hold a, and the later one wins. The duplicate stays in the list, so c
// goes to 3 and b is still found at 1.
TEST(StyleTable, LoadedListWithDuplicatesUsesLastPosition) {
  Style a = with_format("0.0"), b = with_format("0.00"), c = with_format("0.000");
  model::StyleTable t;
  t.styles = {a, b, a};  // as a document reader leaves it: index empty
  EXPECT_EQ(model::intern_style(t, a), 2u);
  EXPECT_EQ(model::intern_style(t, c), 3u);
  EXPECT_EQ(model::intern_style(t, b), 1u);
  EXPECT_EQ(t.styles.size(), 4u);
}

// Rebuilding the index must not move or merge list entries, because positions are what callers
// hold.
TEST(StyleTable, ReindexKeepsListAndPositions) {
  Style a = with_format("A"), b = with_format("B");
  model::StyleTable t;
  t.styles = {a, b};
  model::style_table_reindex(t);
  EXPECT_EQ(t.index.size(), 2u);
  EXPECT_EQ(model::intern_style(t, b), 1u);
  EXPECT_EQ(t.styles.size(), 2u);
}

TEST(StyleTable, ManyStylesStayFindableAndCopiesAreIndependent) {
  model::StyleTable t = model::style_table_default();
  for (int i = 1; i <= 2000; ++i) {
    Style s = model::style_default();
    // Indent and size together encode i, so no two styles are equal: 1 gives (1, 20), 200 gives
    // (0, 21) and 2000 gives (0, 30). The remainder stays below 200 and fits a uint8_t, and sizes
    // from 20 up cannot match the default's 11.
    s.align.indent = uint8_t(i % 200);
    s.font.size = float(i / 200 + 20);
    ASSERT_EQ(model::intern_style(t, s), uint32_t(i)) << i;
  }
  model::StyleTable copy = t;
  for (int i = 1; i <= 2000; ++i) {
    Style s = model::style_default();
    s.align.indent = uint8_t(i % 200);
    s.font.size = float(i / 200 + 20);
    // Getting the same positions back shows that the copy can find its styles and does not append
    // them again.
    ASSERT_EQ(model::intern_style(copy, s), uint32_t(i)) << i;
  }
  EXPECT_EQ(model::intern_style(copy, bold_style()), 2001u);
  EXPECT_EQ(t.styles.size(), 2001u);  // the original did not grow
  // Both tables hand out 2001 for different styles, so neither the list nor the index is shared
  // after the copy.
  EXPECT_EQ(model::intern_style(t, with_format("x")), 2001u);
}

}  // namespace
