/*
 * Checks the two preference files, ui.json and prefs.json, first as text and then on disk. Parsing
 * is strict about structure and types, yet some members of the interface state are corrected
 * instead of refused. Writing is checked against exact text, and then by reading that text back
 * into an equal record. The last test goes through load and save, where a file that does not parse
 * is moved aside and counts as absent.
 */
#include "desktop/pref_files.h"

#include "desktop_test_env.h"

namespace desktop {
namespace {

// Scale and language never make the file invalid. A numeric scale is rounded and held between 75
// and 200, so 99.5 gives 100, -5 gives 75 and 1e300 gives 200; other types give 100. A language is
// trimmed, compared without case and cut at "-" or "_", so "DE_at" gives de, and an unsupported
// one such as "it" gives en.
TEST(UiStateFileTest, MemberRules) {
  struct Case {
    const char* text;
    uint16_t scale;
    Language language;
  };
  const Case cases[] = {
      {R"({"interfaceScale":250})", 200, Language::en},   {R"({"interfaceScale":50})", 75, Language::en},
      {R"({"interfaceScale":-5})", 75, Language::en},     {R"({"interfaceScale":99.5})", 100, Language::en},
      {R"({"interfaceScale":124.4})", 124, Language::en}, {R"({"interfaceScale":"auto"})", 100, Language::en},
      {R"({"interfaceScale":null})", 100, Language::en},  {R"({"interfaceScale":1e300})", 200, Language::en},
      {R"({"language":"pt-BR"})", 100, Language::pt},     {R"({"language":"DE_at"})", 100, Language::de},
      {R"({"language":" de "})", 100, Language::de},      {R"({"language":"it"})", 100, Language::en},
      {R"({"language":""})", 100, Language::en},          {R"({"language":3})", 100, Language::en},
      {R"({"language":"sr"})", 100, Language::sr},
  };
  for (const Case& c : cases) {
    auto loaded = parse_ui_state(c.text);
    ASSERT_TRUE(loaded.ok()) << c.text << ": " << loaded.error();
    EXPECT_EQ(loaded->state.interface_scale, c.scale) << c.text;
    EXPECT_EQ(loaded->state.language, c.language) << c.text;
  }
}

TEST(UiStateFileTest, AnyFaultMakesTheWholeFileInvalid) {
  // Whole numbers must be written as such, so 5.0 is refused, and 4294967296 is one more than 32
  // bits can hold. A repeated known member is an error even when both values agree.
  const char* invalid[] = {
      R"({"dark":"yes"})",
      R"({"dark":null})",
      R"({"autorecoverMinutes":5.0})",
      R"({"autorecoverMinutes":-1})",
      R"({"autorecoverMinutes":4294967296})",
      R"({"dark":true,"dark":true})",
      R"({"numberFormat":{"chosen":true,"chosen":false}})",
      R"({"numberFormat":[]})",
      R"({"numberFormat":{"decimal":1}})",
      R"({"recent":["a",1]})",
      "\xEF\xBB\xBF{}",
      "[]",
      "{} x",
      "",
  };
  for (const char* text : invalid) EXPECT_FALSE(parse_ui_state(text).ok()) << text;
  // Unknown members are skipped, repeated or not; keys compare with case.
  auto loaded = parse_ui_state(R"({"extra":{"deep":[1,{"x":null}]},"extra":1,"Dark":"x","dark":true})");
  ASSERT_TRUE(loaded.ok());
  EXPECT_TRUE(loaded->state.dark);
  // A key of the record's table repeated inside an unknown member is no repeat.
  EXPECT_TRUE(parse_ui_state(R"({"dark":true,"other":{"dark":1,"dark":2}})").ok());
  auto empty = parse_ui_state("{}");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->state, ui_state_default());
  // This flag records whether the member was present at all, which the state alone cannot tell: a
  // missing and an empty numberFormat both leave the default settings.
  EXPECT_FALSE(empty->has_number_format);
  auto empty_numbers = parse_ui_state(R"({"numberFormat":{}})");
  ASSERT_TRUE(empty_numbers.ok());
  EXPECT_TRUE(empty_numbers->has_number_format);
  EXPECT_EQ(empty_numbers->state.number_format, numfmt::default_number_settings());
  // Input nested this deeply must come back as an error. A reader that recursed once per bracket
  // without a limit could run out of stack.
  EXPECT_FALSE(parse_ui_state(std::string(100000, '[') + std::string(100000, ']')).ok());
}

TEST(UiStateFileTest, WrittenFormReadsBackTheSame) {
  UiState state = ui_state_default();
  // Member order, two-blank indent and the missing newline at the end are all part of the expected
  // form.
  EXPECT_EQ(ui_state_text(state),
            "{\n"
            "  \"dark\": false,\n"
            "  \"systemTheme\": false,\n"
            "  \"ribbonTab\": \"Home\",\n"
            "  \"ribbonCollapsed\": false,\n"
            "  \"formulaBarExpanded\": false,\n"
            "  \"statusBar\": true,\n"
            "  \"animations\": true,\n"
            "  \"autocomplete\": true,\n"
            "  \"recent\": [],\n"
            "  \"language\": \"en\",\n"
            "  \"interfaceScale\": 100,\n"
            "  \"numberFormat\": {\n"
            "    \"region\": \"en-US\",\n"
            "    \"useSystemSeparators\": true,\n"
            "    \"decimal\": \".\",\n"
            "    \"thousands\": \",\",\n"
            "    \"chosen\": false\n"
            "  },\n"
            "  \"autosave\": false,\n"
            "  \"autorecoverMinutes\": 10\n"
            "}");
  state.dark = true;
  state.language = Language::ja;
  // The largest 32-bit value, one below the number refused in the test above.
  state.autorecover_minutes = 4294967295u;
  // Thirty entries must all survive the round trip, so neither writing nor reading may shorten the
  // list. Each name holds a quote and a line break, which need escapes.
  for (int i = 0; i < 30; ++i) state.recent.push_back("/tmp/book \"" + std::to_string(i) + "\"\n.xlsx");
  // A separator may take more than one byte; this one is a two-byte UTF-8 character and is written
  // without an escape.
  state.number_format.decimal = "\xC3\xA9";
  std::string text = ui_state_text(state);
  EXPECT_NE(text.find("  \"recent\": [\n    \"/tmp/book \\\"0\\\"\\n.xlsx\",\n"), std::string::npos);
  EXPECT_NE(text.find("\"\xC3\xA9\""), std::string::npos);
  auto back = parse_ui_state(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->state, state);
}

TEST(PrefsFileTest, ReadsStrictlyAndWritesFontSizeWithAPoint) {
  // The count is the largest 64-bit value. Read by way of a double it would be rounded to 2^64 and
  // no longer fit, so it must be parsed as an integer.
  auto prefs = parse_prefs(
      R"({"standardFontSize":11,"userDictionary":["colour"],"sheetsInNewWorkbook":18446744073709551615})");
  ASSERT_TRUE(prefs.ok()) << prefs.error();
  EXPECT_EQ(prefs->standard_font_size, 11.0f);
  EXPECT_EQ(prefs->sheets_in_new_workbook, 18446744073709551615u);
  std::string text = prefs_text(*prefs);
  EXPECT_NE(text.find("  \"standardFontSize\": 11.0,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  \"userDictionary\": [\n    \"colour\"\n  ],\n"), std::string::npos) << text;
  EXPECT_TRUE(text.starts_with("{\n  \"enterDirection\": \"down\",\n"));
  EXPECT_TRUE(text.ends_with("  \"formulaBar\": true\n}"));
  auto back = parse_prefs(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, *prefs);

  engine::Prefs odd;
  odd.standard_font_size = 11.3f;
  // The float nearest to 11.3 is about 11.3000002, so the writer must use the shortest digits that
  // give the same float, not widen it to double first.
  EXPECT_NE(prefs_text(odd).find("\"standardFontSize\": 11.3,"), std::string::npos);
  // JSON has no infinity, so the writer must put something in its place that the strict reader
  // accepts.
  odd.standard_font_size = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(parse_prefs(prefs_text(odd)).ok());

  const char* invalid[] = {R"({"sheetsInNewWorkbook":1.0})",
                           R"({"sheetsInNewWorkbook":-1})",
                           R"({"standardFontSize":"12"})",
                           R"({"r1c1":0})",
                           R"({"userName":null})",
                           R"({"userDictionary":"word"})",
                           R"({"formulaBar":true,"formulaBar":false})"};
  for (const char* t : invalid) EXPECT_FALSE(parse_prefs(t).ok()) << t;
}

using PrefFilesOnDiskTest = DesktopEnvironment;

TEST_F(PrefFilesOnDiskTest, InvalidFileIsKeptAsBadAndSavesReplaceWhole) {
  std::string folder = (root_ / "data").string();
  EXPECT_EQ(load_ui_state(folder), std::nullopt);  // missing: quietly none
  write(root_ / "data" / "ui.json", R"({"dark":"yes"})");
  write(root_ / "data" / "prefs.json", R"({"userDictionary":["kept"]})");
  EXPECT_EQ(load_ui_state(folder), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "ui.json"));
  // The rejected text is kept under the new name unchanged, so a later save cannot overwrite what
  // the user had.
  EXPECT_EQ(read(root_ / "data" / "ui.json.bad"), R"({"dark":"yes"})");
  // The fault in ui.json has no effect on prefs.json beside it; the two files are judged
  // separately.
  auto prefs = load_prefs(folder);
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->user_dictionary, std::vector<std::string>{"kept"});

  UiState state = ui_state_default();
  state.dark = true;
  // Neither "new" nor "folder" exists yet; saving has to create both.
  auto saved = save_ui_state((root_ / "new" / "folder").string(), state);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(read(saved.value()), ui_state_text(state));
  auto loaded = load_ui_state((root_ / "new" / "folder").string());
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->state.dark);
  // Only the final file is left: nothing half-written beside it.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root_ / "new" / "folder")) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace desktop
