/*
 * Checks an engine's user preferences: the defaults, the limits applied where a value is used, and
 * the commands that set the standard font and add dictionary words. `prefs_default` gives a plain
 * value that a test edits and puts in `Engine::prefs`, from where `create_blank_document` takes
 * it. Commands run by name through `engine_execute`, after which the tests read the stored
 * preferences and the journal. The font command leaves the journal empty, while an accepted
 * dictionary word adds an entry even when the word is already there.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/prefs.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(Prefs, Defaults) {
  Prefs p = prefs_default();
  EXPECT_EQ(p.enter_direction, "down");
  EXPECT_TRUE(p.autocomplete);
  EXPECT_EQ(p.user_name, "Varnell User");
  EXPECT_EQ(p.standard_font, "Times New Roman");
  EXPECT_EQ(p.standard_font_size, 12.0f);
  EXPECT_EQ(p.sheets_in_new_workbook, 1u);
  EXPECT_FALSE(p.r1c1);
  EXPECT_TRUE(p.user_dictionary.empty());
  EXPECT_TRUE(p.formula_bar);
}

// Values are stored as read (the preference file's reader has its own tests)
// and limited where they are used.
TEST(Prefs, ValuesAreLimitedWhereUsed) {
  Prefs p = prefs_default();
  p.sheets_in_new_workbook = 1000;
  p.standard_font_size = 0.5f;
  p.standard_font = " ";
  // Two kinds of limit: a count that is too high is cut to the maximum, so 1000 gives 255, while a
  // size below the range or a blank name falls back to the default, so 0.5 gives 12 and not 1.
  EXPECT_EQ(effective_sheets_in_new_workbook(p), 255u);
  EXPECT_EQ(effective_standard_font_size(p), 12.0f);
  EXPECT_EQ(effective_standard_font(p), "Times New Roman");

  Engine engine = engine_new();
  // The preferences must be set before the document is created, since its sheet count and first
  // style are filled from them then.
  engine.prefs = p;
  create_blank_document(engine);
  EXPECT_EQ(engine.documents[0].workbook->sheets.size(), 255u);
  EXPECT_EQ(engine.documents[0].workbook->styles->styles[0].font.size, 12.0f);
}

TEST(StandardFontCommand, SetsNameAndSizeOrRefusesAndChangesNothing) {
  struct Case {
    json params;
    bool ok;
    const char* font_after;
    float size_after;
  };
  const Case cases[] = {
      {{{"name", "  Arial  "}, {"size", 10}}, true, "Arial", 10},
      {{{"name", "   "}}, true, "Times New Roman", 12},
      {{{"size", 409}}, true, "Times New Roman", 409},
      {{{"size", 1}}, true, "Times New Roman", 1},
      {{{"size", 410}}, false, "Times New Roman", 12},
      {{{"name", "Arial"}, {"size", 0.5}}, false, "Times New Roman", 12},
  };
  for (const Case& c : cases) {
    Engine engine = engine_new();  // no workbook needed
    auto r = engine_execute(engine, "options.standardFont", c.params);
    EXPECT_EQ(r.ok(), c.ok) << c.params.dump();
    if (!r) {
      EXPECT_EQ(engine_error_display(r.error()),
                "invalid parameters for `options.standardFont`: size must be 1\u2013409");
    }
    // With Arial and size 0.5 the name alone would be accepted, so an unchanged font shows that
    // both values are checked before either is stored.
    EXPECT_EQ(engine.prefs.standard_font, c.font_after) << c.params.dump();
    EXPECT_EQ(engine.prefs.standard_font_size, c.size_after) << c.params.dump();
    if (r) {
      EXPECT_EQ(r.value(), (json{{"name", c.font_after}, {"size", c.size_after}}));
    }
    EXPECT_TRUE(engine.journal.empty());
  }
  // A name or size of another type is refused before anything is stored.
  Engine engine = engine_new();
  // Each object holds a single key, so `begin().key()` is the parameter the message must name.
  for (const json& params : {json{{"name", 7}}, json{{"size", "12"}}}) {
    EXPECT_EQ(engine_error_display(engine_execute(engine, "options.standardFont", params).error()),
              "invalid parameters for `options.standardFont`: `" + std::string(params.begin().key()) +
                  "` must be a " + (params.contains("name") ? "text" : "number"));
    EXPECT_EQ(engine.prefs.standard_font, "Times New Roman");
  }
}

TEST(AddToDictionary, AddsEachWordOnceIgnoringAsciiCase) {
  Engine engine = engine_new();
  engine.prefs.user_dictionary = {"Varnell"};
  engine.documents.clear();
  auto run = [&](json params) { return engine_execute(engine, "review.addToDictionary", std::move(params)); };
  // Needs an open workbook like every spelling command.
  EXPECT_FALSE(run(json{{"word", "x"}}));

  create_blank_document(engine);
  ASSERT_TRUE(run(json{{"word", "VARNELL"}}));
  ASSERT_TRUE(run(json{{"word", "  colour"}}));
  ASSERT_TRUE(run(json{{"word", "\xC3\x89t\xC3\xA9"}}));
  ASSERT_TRUE(run(json{{"word", "\xC3\xA9t\xC3\xA9"}}));  // differs outside ASCII
  auto missing = run(json{{"word", 3}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(engine_error_display(missing.error()),
            "invalid parameters for `review.addToDictionary`: `word` must be a text");
  // "VARNELL" succeeded without a second entry. The spaces before "colour" are kept, unlike those
  // around a font name.
  EXPECT_EQ(engine.prefs.user_dictionary,
            (std::vector<std::string>{"Varnell", "  colour", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}));
  // The four accepted calls count, the duplicate included; the refused ones do not.
  EXPECT_EQ(engine.journal.size(), 4u);
}

}  // namespace
}  // namespace engine
