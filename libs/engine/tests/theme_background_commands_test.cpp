// The Colors and Fonts theme galleries, and the sheet background picture.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/page_setup/page_theme.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/drawing.h"

namespace engine {
namespace {

using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::first_book;
using testing_support::run_ok;

// The result refers into the workbook and is not a copy. Tests therefore call this again after a
// command, and take a copy where they need the earlier theme.
const model::Theme& theme_of(const Engine& engine) { return *first_book(engine).theme; }

// An unknown name marks the test as failed without stopping it. The first preset is then returned
// so that there is something to refer to, which needs a list that isn't empty.
const PageThemePreset& preset_named(std::string_view name) {
  for (const PageThemePreset& p : page_theme_presets())
    if (p.name == name) return p;
  ADD_FAILURE() << "no preset " << name;
  return page_theme_presets()[0];
}

// Eight chars hold the `#`, six hex digits and the closing zero, so 0x101010 gives "#101010". A
// value above 0xFFFFFF would lose its last digits.
std::string fmt_color(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb);
  return text;
}

// `count` sets the length, so a list of the wrong size can be made too. The entries differ from
// one another: the first is #101010, the twelfth #C0C0C0. Past fifteen the product no longer fits
// six digits.
json twelve_colors(size_t count) {
  json colors = json::array();
  for (size_t i = 0; i < count; ++i) colors.push_back(fmt_color(uint32_t(0x101010 * (i + 1))));
  return colors;
}

// The steps share one engine, and each relies on the theme the step before it left behind.
TEST(ThemeColors, AppliesAPresetOrRecoloursTheCurrentTheme) {
  Engine engine = engine_with_blank();
  const std::string start = theme_of(engine).name;
  run_ok(engine, "pageLayout.themeColors", {{"name", "Ocean"}});
  EXPECT_EQ(theme_of(engine).name, "Ocean");
  EXPECT_EQ(theme_of(engine).colors, preset_named("Ocean").colors);

  run_ok(engine, "pageLayout.themeColors", {{"colors", twelve_colors(12)}});
  // Recolouring keeps the theme's name, and by that name the calls below find the preset to return
  // to.
  EXPECT_EQ(theme_of(engine).name, "Ocean");
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(theme_of(engine).colors[i], uint32_t(0x101010 * (i + 1))) << i;

  // Eleven colours are no colour set: the preset of the current name returns.
  run_ok(engine, "pageLayout.themeColors", {{"colors", twelve_colors(11)}});
  EXPECT_EQ(theme_of(engine).colors, preset_named("Ocean").colors);

  run_ok(engine, "pageLayout.themeColors", {{"colors", twelve_colors(12)}});
  run_ok(engine, "pageLayout.themeColors", json::object());  // resets hand-made colours
  EXPECT_EQ(theme_of(engine).colors, preset_named("Ocean").colors);
  // Undo takes back the reset alone, so the hand-made colours are current again.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(theme_of(engine).colors[0], 0x101010u);
}

TEST(ThemeColors, AThemeFromAFileHasNoPresetToFallBackOn) {
  Engine engine = engine_with_blank();
  // The renamed copy is put into the document directly, without a command, so the theme's name
  // matches no preset.
  auto wb = std::make_shared<model::Workbook>(first_book(engine));
  wb->theme.mut().name = "Corporate 2019";
  engine.documents[0].workbook = std::move(wb);
  // The text names `pageLayout.theme` although `pageLayout.themeColors` was called.
  EXPECT_EQ(error_text(engine_execute(engine, "pageLayout.themeColors", json::object())),
            "invalid parameters for `pageLayout.theme`: unknown theme `Corporate 2019`");
  // A full set of twelve needs no preset, so it works under the unknown name and leaves that name
  // alone.
  run_ok(engine, "pageLayout.themeColors", {{"colors", twelve_colors(12)}});
  EXPECT_EQ(theme_of(engine).name, "Corporate 2019");
  // An engine without a document refuses both commands.
  Engine none = engine_new();
  EXPECT_FALSE(engine_execute(none, "pageLayout.themeColors", json::object()).ok());
  EXPECT_FALSE(engine_execute(none, "pageLayout.themeFonts", json::object()).ok());
}

// A font that isn't given keeps its value, here Calibri. Parameters that are an array instead of
// an object count as naming no font and are still accepted.
TEST(ThemeFonts, ReplacesOnlyTheFontsGivenAsText) {
  struct Case {
    json params;
    const char* major;
    const char* minor;
  } cases[] = {
      {{{"major", "Georgia"}}, "Georgia", "Calibri"},
      {{{"minor", "Verdana"}}, "Calibri", "Verdana"},
      {{{"major", "Georgia"}, {"minor", "Verdana"}}, "Georgia", "Verdana"},
      {json::object(), "Calibri", "Calibri"},
      {json::array(), "Calibri", "Calibri"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    // Hand-made colours under a preset's name would reveal a font change that reloads the preset:
    // the name would still match, but the colours would not.
    run_ok(engine, "pageLayout.themeColors", {{"name", "Ocean"}});
    run_ok(engine, "pageLayout.themeColors", {{"colors", twelve_colors(12)}});
    // Copied by value, since a reference would stay tied to the workbook from before the command.
    const model::Theme before = theme_of(engine);
    run_ok(engine, "pageLayout.themeFonts", c.params);
    EXPECT_EQ(theme_of(engine).major_font, c.major) << c.params;
    EXPECT_EQ(theme_of(engine).minor_font, c.minor) << c.params;
    EXPECT_EQ(theme_of(engine).name, before.name) << c.params;
    EXPECT_EQ(theme_of(engine).colors, before.colors) << c.params;
  }
  // A font of the wrong type is refused, while a missing one is simply left as it was.
  Engine engine = engine_with_blank();
  testing_support::expect_type_refused(engine, "pageLayout.themeFonts", {{"major", 12}}, "major");
}

TEST(ThemeEffects, ChangesNothing) {
  Engine engine = engine_with_blank();
  // Holding the pointer keeps the old workbook alive, so equal addresses below mean the very same
  // object and not just equal content.
  const WorkbookPtr before = engine.documents[0].workbook;
  EXPECT_EQ(run_ok(engine, "pageLayout.themeEffects", {{"preset", "Glossy"}}), json(nullptr));
  EXPECT_EQ(engine.documents[0].workbook, before);
}

// A PNG signature and a header announcing 10 x 10 pixels.
constexpr const char* kPngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAoAAAAKCAYAAAAAAAAA";

// Counts the first sheet's pictures of both kinds, backgrounds and inserted ones.
size_t picture_count(const Engine& engine) { return first_book(engine).sheets[0]->images.size(); }

// The mark is the alt text "Sheet background", compared exactly. A picture inserted with that same
// alt text is therefore cleared along with the real background.
TEST(SheetBackground, SetsAddAMarkedPictureAndAClearRemovesOnlyThose) {
  Engine engine = engine_with_blank();
  // The selection at D7 and the `at` of C3 are both decoys: the background is anchored at A1
  // regardless, and the given alt text is replaced by the mark.
  run_ok(engine, "selection.set", {{"range", "D7"}});
  const json set = run_ok(engine, "pageLayout.background",
                          {{"base64", kPngBase64}, {"alt", "mine"}, {"at", "C3"}, {"clear", false}});
  ASSERT_TRUE(set.contains("image"));
  const model::Image& background = first_book(engine).sheets[0]->images.at(0);
  EXPECT_EQ(background.alt, "Sheet background");
  EXPECT_EQ(background.anchor.cell, (core::CellRef{0, 0}));
  // Two near misses, one with a capital B and one with a trailing space, which the clear must
  // leave in place.
  for (const char* alt : {"Sheet Background", "Sheet background "})
    run_ok(engine, "insert.picture", {{"base64", kPngBase64}, {"alt", alt}});
  run_ok(engine, "insert.picture", {{"base64", kPngBase64}, {"alt", "Sheet background"}});
  EXPECT_EQ(picture_count(engine), 4u);

  EXPECT_EQ(run_ok(engine, "pageLayout.background", {{"clear", true}}), json(nullptr));
  // Of four pictures, the background and the inserted one with the exact alt text are gone.
  ASSERT_EQ(picture_count(engine), 2u);
  EXPECT_EQ(first_book(engine).sheets[0]->images[0].alt, "Sheet Background");
  EXPECT_EQ(first_book(engine).sheets[0]->images[1].alt, "Sheet background ");
  // Nothing left to clear: no step to undo either, so one undo brings the
  // cleared pictures back.
  run_ok(engine, "pageLayout.background", {{"clear", true}});
  EXPECT_EQ(picture_count(engine), 2u);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(picture_count(engine), 4u);
}

// A sheet has one background: a new one takes the old one's place in one
// change, and undoing that change brings the old one back.
TEST(SheetBackground, ANewBackgroundReplacesTheOld) {
  Engine engine = engine_with_blank();
  const json first = run_ok(engine, "pageLayout.background", {{"base64", kPngBase64}});
  run_ok(engine, "insert.picture", {{"base64", kPngBase64}, {"alt", "logo"}});
  const json second = run_ok(engine, "pageLayout.background", {{"base64", kPngBase64}, {"width", 50}});
  // The old background goes and the new one is added at the end, so the logo moves up to index 0.
  ASSERT_EQ(picture_count(engine), 2u);
  const auto& images = first_book(engine).sheets[0]->images;
  EXPECT_EQ(images[0].alt, "logo");
  EXPECT_EQ(images[1].id, second["image"].get<uint32_t>());
  EXPECT_EQ(images[1].anchor.width, 50);
  run_ok(engine, "edit.undo", json::object());
  ASSERT_EQ(picture_count(engine), 2u);
  // The sheet is read again here because `images` refers to the workbook from before the undo. The
  // old background is back in its first place, ahead of the logo.
  EXPECT_EQ(first_book(engine).sheets[0]->images[0].id, first["image"].get<uint32_t>());
}

TEST(SheetBackground, ErrorsAreThoseOfInsertPictureUnderItsOwnName) {
  Engine engine = engine_with_blank();
  EXPECT_EQ(error_text(engine_execute(engine, "pageLayout.background", {{"base64", "!!"}})),
            "invalid parameters for `pageLayout.background`: invalid base64");
  // Both parameters are bad, but `clear` is the one reported, so its type is checked before the
  // picture is decoded.
  EXPECT_EQ(error_text(engine_execute(engine, "pageLayout.background", {{"clear", "yes"}, {"base64", "!!"}})),
            "invalid parameters for `pageLayout.background`: `clear` must be true or false");
  EXPECT_EQ(picture_count(engine), 0u);
  Engine none = engine_new();
  // Clearing a sheet without a background succeeds, but clearing without a document is an error.
  EXPECT_FALSE(engine_execute(none, "pageLayout.background", {{"clear", true}}).ok());
  EXPECT_FALSE(engine_execute(none, "pageLayout.background", {{"base64", kPngBase64}}).ok());
}

}  // namespace
}  // namespace engine
