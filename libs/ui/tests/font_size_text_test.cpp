// What the font-size box shows and sends.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "ui/panel_views.h"
#include "ui/ribbon/font_size_text.h"

namespace ui {
namespace {

// Sizes that no font should have still give a text: 1e300 is written with an exponent, and NaN and
// infinity as words. A whole number loses its decimals, 11.0 giving "11".
TEST(FontSizeText, WholeHalfAndDamagedSizes) {
  struct Case {
    double size;
    const char* text;
  } cases[] = {{11, "11"},   {11.0, "11"},      {10.5, "10.5"}, {8, "8"},          {72, "72"},
               {409, "409"}, {1e300, "1e+300"}, {NAN, "NaN"},   {INFINITY, "inf"}, {0.1, "0.1"}};
  for (const Case& c : cases) EXPECT_EQ(font_size_text(c.size), c.text) << c.size;
}

// The text without its outer spaces must be one finite number: " 12 " gives 12, while "12pt" and
// the overflowing "1e999" give nothing. "-3" parses, because the range is not checked here.
TEST(FontSizeText, ChosenTexts) {
  struct Case {
    const char* text;
    std::optional<double> size;
  } cases[] = {{"14", 14.0},          {"10.5", 10.5},        {" 12 ", 12.0},
               {"", std::nullopt},    {"abc", std::nullopt}, {"12pt", std::nullopt},
               {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt},
               {"-3", -3.0}};
  for (const Case& c : cases) EXPECT_EQ(parse_font_size(c.text), c.size) << c.text;
}

TEST(FontSizeText, ApplySendsOnlyNumbers) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  // Looks the style up again on each call, so that it follows whatever style index the last
  // command gave the cell.
  auto a1_size = [&] {
    const model::Workbook& book = *state.engine.documents[0].workbook;
    return model::style_at(*book.styles, model::cell_style_index(*book.sheets[0], 0, 0)).font.size;
  };
  const float before = a1_size();
  // The version is compared as well as the size, to catch an edit that happens to leave the size
  // alone.
  const uint64_t version = state.engine.documents[0].version;
  for (const char* text : {"", "big", "nan", "1e999"}) apply_font_size(CommandRunner(state), text);
  EXPECT_EQ(state.engine.documents[0].version, version);
  EXPECT_FALSE(state.message_box);
  EXPECT_EQ(a1_size(), before);
  apply_font_size(CommandRunner(state), "14");
  EXPECT_EQ(a1_size(), 14.0f);
  apply_font_size(CommandRunner(state), "500");  // a number out of range is the command's to refuse, visibly
  EXPECT_TRUE(state.message_box);
  EXPECT_EQ(a1_size(), 14.0f);
}

}  // namespace
}  // namespace ui
