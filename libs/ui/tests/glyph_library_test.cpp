/*
 * Feeds JSON text to the icon library loaders and checks the values, the icon order and the exact
 * error texts that come back. A bad entry does not stop loading: it leaves a message in `errors`
 * and the rest of the library is still filled in. parse_glyph_library starts from built-in values,
 * while load_glyph_library takes a base library that supplies shared drawings and whatever the
 * text leaves out. The last test loads the embedded libraries and pins their counts, so adding or
 * removing an icon there means changing the numbers here.
 */
#include <gtest/gtest.h>

#include "ui/icons/glyph_library.h"
#include "ui/icons/icon_lookup.h"

namespace ui {
namespace {

using Errors = std::vector<std::string>;

// The expected channels are already multiplied by alpha. For `#1F6FD12E` alpha is 0x2E = 46, so
// red is 31 * 46 / 255 = 5.6, stored as 6, and blue is 209 * 46 / 255 = 37.7, stored as 38. With
// alpha 0 every channel becomes 0. Leading hashes are optional and may repeat, but only six or
// eight digits pass.
TEST(Colour, ParsesAndPremultiplies) {
  struct Case {
    const char* text;
    std::optional<PaintColor> colour;
  } cases[] = {{"#1F6FD1", PaintColor{31, 111, 209, 255}},
               {"1f6fd1", PaintColor{31, 111, 209, 255}},
               {"##1F6FD1", PaintColor{31, 111, 209, 255}},
               {"#1F6FD1FF", PaintColor{31, 111, 209, 255}},
               {"#1F6FD100", PaintColor{0, 0, 0, 0}},
               {"#1F6FD12E", PaintColor{6, 20, 38, 46}},
               {"#1F6FD1F", std::nullopt},
               {"#FFF", std::nullopt},
               {"#", std::nullopt},
               {"", std::nullopt},
               {"#GG0000", std::nullopt}};
  for (const Case& c : cases) {
    auto r = parse_colour(c.text);
    if (!c.colour) {
      ASSERT_FALSE(r.ok()) << c.text;
      // The message quotes the text as it was given, hashes included.
      EXPECT_EQ(r.error(), std::string("bad colour `") + c.text + "`");
    } else {
      ASSERT_TRUE(r.ok()) << c.text;
      EXPECT_EQ(*r, *c.colour) << c.text;
    }
  }
}

TEST(GlyphLibrary, NotJsonKeepsTheInitialValuesOrTheBase) {
  for (const char* text : {"", "{", "not json"}) {
    GlyphLibrary lib = parse_glyph_library(text);
    ASSERT_EQ(lib.errors.size(), 1u) << text;
    // rfind with position 0 tests for a prefix; the wording after it is left open.
    EXPECT_EQ(lib.errors[0].rfind("icons.json: ", 0), 0u) << lib.errors[0];
    EXPECT_EQ(lib.grid, 20);
    EXPECT_EQ(lib.stroke, 1.5f);
    EXPECT_EQ(lib.stroke_big, 1.75f);
    EXPECT_EQ(lib.heavy, 2.4f);
    EXPECT_TRUE(lib.icons.empty());
  }
  // Empty theme objects still produce themes, which is why both can be checked through the derived
  // library below.
  GlyphLibrary base =
      parse_glyph_library(R"({"grid": 24, "stroke": 2, "themes": {"light": {}, "dark": {}}})");
  // With a base, unreadable text falls back to the base's 24 and 2, not to the built-in 20 and
  // 1.5.
  GlyphLibrary lib = load_glyph_library("][", &base);
  EXPECT_EQ(lib.grid, 24);
  EXPECT_EQ(lib.stroke, 2);
  EXPECT_TRUE(lib.light && lib.dark);
}

TEST(GlyphLibrary, TopLevelValuesAndThemes) {
  // A top-level array reads like an empty object: only the themes are reported.
  EXPECT_EQ(parse_glyph_library("[]").errors, Errors{"themes: light and dark are both required"});
  EXPECT_EQ(parse_glyph_library("{}").errors, Errors{"themes: light and dark are both required"});
  EXPECT_EQ(parse_glyph_library(R"({"grid": 0.5})").grid, 1);
  // A number written as a string is ignored and the initial 20 stays.
  EXPECT_EQ(parse_glyph_library(R"({"grid": "24"})").grid, 20);
  GlyphLibrary lib = load_glyph_library(R"({"grid": 24})", &glyph_library_lazy());
  EXPECT_EQ(lib.grid, 24);
  // A differing grid is reported but still taken, and with a base the absent themes are no error.
  EXPECT_EQ(lib.errors, Errors{"grid 24 differs from the shared library's 20"});
  EXPECT_EQ(load_glyph_library(R"({"grid": 24.5})", &glyph_library_lazy()).errors[0],
            "grid 24.5 differs from the shared library's 20");

  // `hover` is absent and `active_border` is a number. Both read as empty text, so they give the
  // same message as an empty colour would.
  GlyphLibrary bad = parse_glyph_library(
      R"({"themes": {"light": {"main": "#FFF", "accent": "#000000", "muted": "#000000", "soft": "#000000",
          "active_bg": "#000000", "active_border": 5, "disabled_alpha": 0.25}}})");
  EXPECT_EQ(bad.errors,
            (Errors{"theme light.main: bad colour `#FFF`", "theme light.hover: bad colour ``",
                    "theme light.active_border: bad colour ``", "themes: light and dark are both required"}));
  ASSERT_TRUE(bad.light);
  // A colour that cannot be read becomes opaque magenta, and the theme itself is kept.
  EXPECT_EQ(bad.light->main, (PaintColor{255, 0, 255, 255}));
  EXPECT_EQ(bad.light->disabled_alpha, 0.25f);
  EXPECT_FALSE(bad.dark);

  GlyphLibrary number = parse_glyph_library(R"({"themes": {"light": 3, "dark": 4}})");
  // A theme that is a number counts as present but has no readable colour: 7 colours in 2 themes
  // give 14 errors, with no message about a missing theme.
  EXPECT_EQ(number.errors.size(), 14u) << "all seven colours of both themes";
  EXPECT_EQ(number.light->disabled_alpha, 0.4f);

  // An interface set without themes takes the base's, silently.
  GlyphLibrary set = load_icon_set(R"({"icons": {"x": {"d": ["l 1 2 3 4"]}}})");
  EXPECT_TRUE(set.errors.empty()) << set.errors[0];
  EXPECT_EQ(set.light, glyph_library_lazy().light);
}

// Each icon takes a different path through the loader: `x` has both a shared glyph and a drawing,
// `y` names an unknown glyph, `z` has an empty shared name, `w` mixes good and bad commands, `v`
// has text where a list belongs, and `u` is only shared.
TEST(GlyphLibrary, IconsReportsAndOrder) {
  const GlyphLibrary& base = glyph_library_lazy();
  GlyphLibrary lib = load_glyph_library(R"({
    "icons": {
      "x": {"shared": "bold", "g": "font", "d": ["l 1 2 3 4"]},
      "y": {"shared": "nosuch", "g": "mine"},
      "z": {"shared": "", "g": "g"},
      "w": {"d": ["l 1 2 3 4", 5, "l 1 2 3"], "small": []},
      "v": {"d": "l 1 2 3 4"},
      "B": {"d": ["c 1 1 1"]},
      "b": {"d": ["c 1 1 1"], "from": "varnell:b"},
      "u": {"shared": "paste"}
    }})",
                                        &base);
  // Icons are sorted by byte value, not kept in written order, so `B` comes before `b`. The errors
  // follow the same order.
  EXPECT_EQ(lib.order, (std::vector<std::string>{"B", "b", "u", "v", "w", "x", "y", "z"}));
  EXPECT_EQ(lib.errors,
            (Errors{"icon v: no drawing", "icon w: a command is not a string",
                    "icon w: wrong number of arguments in `l 1 2 3`",
                    "icon x: a shared glyph (bold) has no drawing of its own",
                    "icon y: no shared glyph nosuch", "icon y: no drawing", "icon z: no drawing"}));
  // When an icon has both, the shared drawing wins over its own, but its own group is kept.
  EXPECT_EQ(lib.icons["x"].d, base.icons.at("bold").d);
  EXPECT_EQ(lib.icons["x"].g, "font");
  EXPECT_EQ(lib.icons["x"].shared, "bold");
  EXPECT_EQ(lib.icons["u"].g, "clipboard") << "a shared icon without g takes the glyph's group";
  EXPECT_EQ(lib.icons["u"].from, "varnell:paste");
  // An icon with an unknown glyph stays in the library with an empty drawing.
  EXPECT_TRUE(lib.icons["y"].d.empty());
  EXPECT_EQ(lib.icons["y"].g, "mine");
  // Only the bad commands are dropped; the first of the three remains.
  EXPECT_EQ(lib.icons["w"].d.size(), 1u);
  // An empty `small` list is kept as present but empty, which differs from having no `small` at
  // all.
  ASSERT_TRUE(lib.icons["w"].small);
  EXPECT_TRUE(lib.icons["w"].small->empty());
  EXPECT_EQ(lib.icons["b"].from, "varnell:b");

  // Without a base every shared icon is missing.
  GlyphLibrary alone = parse_glyph_library(R"({"icons": {"x": {"shared": "bold"}}})");
  // Index 0 holds the message about the missing themes.
  EXPECT_EQ(alone.errors.at(1), "icon x: no shared glyph bold");
}

TEST(GlyphLibrary, DuplicateNamesKeepTheLaterValue) {
  GlyphLibrary lib =
      parse_glyph_library(R"({"icons": {"a": {"d": ["l 1 1 2 2"]}, "a": {"d": ["c 1 1 1"]}}})");
  // A repeated name must appear once in the order, even though the text defines it twice.
  EXPECT_EQ(lib.order, std::vector<std::string>{"a"});
  EXPECT_EQ(lib.icons["a"].d[0].op, 'c');
}

TEST(GlyphLibrary, MapAndGroups) {
  GlyphLibrary lib = parse_glyph_library(R"({
    "groups": {"b": "Bee", "a": 5},
    "icons": {"copy": {"d": ["l 1 1 2 2"], "g": "undeclared"}},
    "map": {"copy2": "copy", "copy3": "copy2", "n": 5}})");
  // A map entry must point at an icon, not at another map entry, so `copy3` is refused because
  // `copy2` is only a map name. Refused entries are left out of the map.
  EXPECT_EQ(lib.map.size(), 1u);
  EXPECT_EQ(lib.map["copy2"], "copy");
  EXPECT_EQ(lib.errors, (Errors{"themes: light and dark are both required", "map copy3: no icon \"copy2\"",
                                "map n: no icon 5"}));
  // A group whose title is not text uses its key as the title, and groups are sorted by key. The
  // group `undeclared` causes no error.
  EXPECT_EQ(lib.groups, (std::vector<std::pair<std::string, std::string>>{{"a", "a"}, {"b", "Bee"}}));
}

TEST(EmbeddedLibraries, LoadCleanly) {
  const GlyphLibrary& shared = glyph_library_lazy();
  // The streamed errors[0] is evaluated only when the check fails, so it is never read from an
  // empty list.
  EXPECT_TRUE(shared.errors.empty()) << shared.errors[0];
  EXPECT_EQ(shared.grid, 20);
  ASSERT_TRUE(shared.light && shared.dark);
  EXPECT_EQ(shared.light->main, (PaintColor{31, 111, 209, 255}));
  EXPECT_EQ(shared.light->soft, (PaintColor{6, 20, 38, 46}));
  EXPECT_EQ(shared.groups.size(), 19u);
  const GlyphLibrary& ui_icons = interface_icons();
  EXPECT_TRUE(ui_icons.errors.empty()) << ui_icons.errors[0];
  EXPECT_EQ(ui_icons.icons.size(), 198u);
  EXPECT_EQ(ui_icons.groups.size(), 18u);
  size_t shared_count = 0, with_from = 0;
  for (const auto& [name, g] : ui_icons.icons) {
    EXPECT_FALSE(g.d.empty()) << name;
    EXPECT_FALSE(g.g.empty()) << name;
    // A shared icon can also carry `from`, so shared is tested first and such an icon is counted
    // once. 108 and 85 make 193 of the 198 icons; the other 5 have neither.
    if (!g.shared.empty())
      ++shared_count;
    else if (!g.from.empty())
      ++with_from;
  }
  EXPECT_EQ(shared_count, 108u);
  EXPECT_EQ(with_from, 85u);
  EXPECT_EQ(ui_icons.icons.at("formatPainter").shared, "painter");
  EXPECT_EQ(ui_icons.icons.at("paste").g, "clipboard");
}

}  // namespace
}  // namespace ui
