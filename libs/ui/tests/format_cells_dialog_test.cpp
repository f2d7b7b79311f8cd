/*
 * Checks the Format Cells dialog from its number-format logic up to drawn frames. The number page
 * keeps a small state of choices plus a code: choices generate a code, a code is read back into
 * choices, and the state travels as JSON under "nf" in the dialog's values. The dialog itself
 * holds the style it opened with and the edited one, and OK sends only their difference as one
 * command, which keeps values the pages cannot show and lets a mixed selection keep its other
 * members. The frame tests write into the stored values and then draw, since drawing is what
 * carries "nf" into the edited style.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/number_locale.h"
#include "dialog_test_support.h"
#include "docjson/style_json.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "model/workbook.h"
#include "numfmt/format_presets.h"
#include "ui/dialogs/bodies/format_cells.h"
#include "ui/dialogs/bodies/format_cells_pages.h"
#include "ui/dialogs/bodies/number_page.h"
#include "ui/dialogs/catalogue.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using numfmt::FormatCategory;

// Sets the choices first and generates the code last, the order in which the page's controls work.
// A symbol of -1 means none; 1 is the dollar sign in the codes expected below.
NumberFormatState built(FormatCategory cat, uint32_t dec, bool th, uint32_t neg, int64_t sym) {
  NumberFormatState s;
  s.cat = cat;
  s.dec = dec;
  s.th = th;
  s.neg = neg;
  s.sym = sym;
  regenerate_number_code(s);
  return s;
}

// A code does not record each choice, so only what it must carry is compared: decimals in each
// category here, the separator for Number, the negative style for Number and Currency, the symbol
// for Currency and Accounting.
TEST(NumberPage, BuiltCodesReadBackAsTheirChoices) {
  const FormatCategory cats[] = {FormatCategory::Number, FormatCategory::Currency, FormatCategory::Accounting,
                                 FormatCategory::Percentage, FormatCategory::Scientific};
  for (FormatCategory cat : cats)
    for (uint32_t dec : {0u, 2u, 30u})
      for (bool th : {false, true})
        for (uint32_t neg = 0; neg < 5; ++neg) {
          // Number has no currency symbol, so it is built with -1; the other categories get symbol
          // 1, which must read back where it is part of the code.
          NumberFormatState s = built(cat, dec, th, neg, cat == FormatCategory::Number ? -1 : 1);
          NumberFormatState back = derive_number_format_state(s.code);
          SCOPED_TRACE(s.code);
          EXPECT_EQ(back.cat, cat);
          EXPECT_EQ(back.dec, dec);
          // The code read must be kept to the letter, whether or not the other choices could be
          // told from it.
          EXPECT_EQ(back.code, s.code);
          if (cat == FormatCategory::Number) {
            EXPECT_EQ(back.th, th);
            EXPECT_EQ(back.neg, neg);
          }
          if (cat == FormatCategory::Currency) {
            EXPECT_EQ(back.neg, neg);
          }
          if (cat == FormatCategory::Currency || cat == FormatCategory::Accounting) {
            EXPECT_EQ(back.sym, 1);
          }
          // Opening on a built code and drawing the page changes nothing.
          NumberFormatState again = back;
          regenerate_number_code(again);
          EXPECT_EQ(again.code, s.code);
        }
}

// General and Text ignore the choices given. For Number the base comes from decimals and
// separator, and the negative style adds to it: with one decimal, style 1 turns "0.0" into
// "0.0;[Red]0.0". Styles 3 and 4 end the positive part with "_)", a space as wide as the bracket,
// so that positive and bracketed negative numbers line up.
TEST(NumberPage, BuiltCodesOfTheControls) {
  struct Case {
    FormatCategory cat;
    uint32_t dec;
    bool th;
    uint32_t neg;
    std::string_view code;
  };
  const Case cases[] = {
      {FormatCategory::General, 2, true, 3, "General"},
      {FormatCategory::Text, 2, true, 3, "@"},
      {FormatCategory::Number, 0, false, 0, "0"},
      {FormatCategory::Number, 2, true, 0, "#,##0.00"},
      {FormatCategory::Number, 1, false, 1, "0.0;[Red]0.0"},
      {FormatCategory::Number, 1, false, 2, "0.0;[Red]-0.0"},
      {FormatCategory::Number, 2, true, 3, "#,##0.00_);(#,##0.00)"},
      {FormatCategory::Number, 2, true, 4, "#,##0.00_);[Red](#,##0.00)"},
      {FormatCategory::Number, 0, false, 9, "0"},  // a style above 4 builds as style 0
      {FormatCategory::Percentage, 3, false, 0, "0.000%"},
      {FormatCategory::Scientific, 0, false, 0, "0E+00"},
      {FormatCategory::Scientific, 2, false, 0, "0.00E+00"},
  };
  for (const Case& c : cases) EXPECT_EQ(built(c.cat, c.dec, c.th, c.neg, -1).code, c.code) << c.code;
  EXPECT_EQ(built(FormatCategory::Accounting, 2, false, 0, -1).code,
            R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))");
  EXPECT_EQ(built(FormatCategory::Accounting, 0, false, 0, 1).code,
            R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))");
}

TEST(NumberPage, OpeningOnTheExistingCodes) {
  struct Case {
    std::string_view code;
    FormatCategory cat;
  };
  const Case cases[] = {
      {"General", FormatCategory::General},
      {"0.00", FormatCategory::Number},
      {"#,##0_);[Red](#,##0)", FormatCategory::Number},
      {"0.00%", FormatCategory::Percentage},
      {"0.00E+00", FormatCategory::Scientific},
      {"# ?/?", FormatCategory::Fraction},
      {"m/d/yyyy", FormatCategory::Date},
      {"h:mm:ss", FormatCategory::Time},
      {"@", FormatCategory::Text},
      {R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))", FormatCategory::Accounting},
  };
  for (const Case& c : cases) EXPECT_EQ(derive_number_format_state(c.code).cat, c.cat) << c.code;
  // Whatever the category, opening on any of the 37 codes leaves the code as it was.
  for (std::string_view code : custom_format_code_entries()) {
    NumberFormatState s = derive_number_format_state(code);
    regenerate_number_code(s);
    EXPECT_EQ(s.code, code) << "category " << numfmt::format_category_name(s.cat);
  }
  // Traced from the code: the comma gives the separator, ".00" two decimals, and a second section
  // that is both red and in brackets is negative style 4.
  NumberFormatState s = derive_number_format_state("#,##0.00_);[Red](#,##0.00)");
  EXPECT_EQ(s.cat, FormatCategory::Number);
  EXPECT_EQ(s.dec, 2u);
  EXPECT_TRUE(s.th);
  EXPECT_EQ(s.neg, 4u);
}

// Every code stored in the number-format test workbooks opens without
// changing: the page's state reads back as written and a built category
// regenerates the same code.
TEST(NumberPage, CorpusCodesOpenUnchanged) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(VARNELL_CORPUS_DIR) / "poi" / "number-format";
  // The workbooks may be absent on a machine, and that skips the test instead of failing it.
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  engine::Engine engine = engine::engine_new();
  size_t codes = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".xlsx" && ext != ".xls") continue;
    // A file that does not open, for instance because it wants a password, is passed over: the
    // subject here is the codes, not the reader.
    if (!engine::engine_execute_text(engine, "file.open",
                                     {{"path", entry.path().string()}, {"password", nullptr}}))
      continue;
    const engine::Document* doc = engine::active_document_or_null(engine);
    ASSERT_TRUE(doc && doc->workbook);
    for (const model::Style& style : doc->workbook->styles->styles) {
      std::string code(std::string_view(style.num_fmt));
      SCOPED_TRACE(entry.path().filename().string() + ": " + code);
      NumberFormatState s = derive_number_format_state(code);
      // "General" is only the fallback for an unreadable code, so a code lost on the way through
      // JSON shows up as a difference for any style that is not General.
      EXPECT_EQ(read_number_format_state(number_format_state_json(s), "General"), s);
      NumberFormatState drawn = s;
      regenerate_number_code(drawn);
      EXPECT_EQ(drawn.code, code);
      // The samples themselves are not compared. The calls are there to run the formatter on each
      // code, once with a negative number and once with text.
      number_sample(core::Value::number(-1234.5678), code, false);
      number_sample(core::Value::text("text"), code, false);
      ++codes;
    }
  }
  // Without this the test would pass on a folder in which no file could be opened.
  EXPECT_GT(codes, 0u);
}

// Each key is read on its own: one that is missing or of the wrong type takes its default and the
// good keys beside it are kept.
TEST(NumberPage, StateReadsFallBackPerKey) {
  // Taken from the running program, so the defaults hold under whichever locale the tests run.
  const std::string en = std::string(core::current_locale().preset->tag);
  struct Case {
    Json nf;
    NumberFormatState want;
  };
  NumberFormatState defaults{FormatCategory::General, 2, false, 0, -1, en, "0.0"};
  auto with = [&](auto edit) {
    NumberFormatState s = defaults;
    edit(s);
    return s;
  };
  // Limits differ by key. Decimals are capped, so 45 becomes 30, but 1.5 is no whole number and
  // falls back to 2. A negative style of 7 and a symbol of -4 are kept as they are, while the
  // symbol 3.0 is refused for being a floating-point value. Category names match whatever their
  // case.
  const Case cases[] = {
      {Json(), defaults},
      {Json::array({1, 2}), defaults},
      {Json{{"cat", 5}, {"dec", "3"}, {"th", 1}, {"neg", -1}, {"sym", "2"}, {"loc", 3}, {"code", 7}},
       defaults},
      {Json{{"cat", "pERCENTAGE"}}, with([](auto& s) { s.cat = FormatCategory::Percentage; })},
      {Json{{"cat", "Nope"}}, defaults},
      {Json{{"dec", 45}}, with([](auto& s) { s.dec = 30; })},
      {Json{{"dec", 1.5}}, defaults},
      {Json{{"dec", 0}}, with([](auto& s) { s.dec = 0; })},
      {Json{{"th", true}, {"neg", 7}}, with([](auto& s) { s.th = true, s.neg = 7; })},
      {Json{{"sym", -4}}, with([](auto& s) { s.sym = -4; })},
      {Json{{"sym", 3.0}}, defaults},
      {Json{{"sym", 24}}, with([](auto& s) { s.sym = 24; })},
      {Json{{"loc", "de-DE"}, {"code", "@"}}, with([](auto& s) { s.loc = "de-DE", s.code = "@"; })},
  };
  // "0.0" is the fallback code passed in, and the defaults above carry the same text so that the
  // two can be compared.
  for (const Case& c : cases) EXPECT_EQ(read_number_format_state(c.nf, "0.0"), c.want) << c.nf.dump();
  NumberFormatState s = with([](auto& x) { x.cat = FormatCategory::Currency, x.sym = 4, x.neg = 2; });
  EXPECT_EQ(read_number_format_state(number_format_state_json(s), "General"), s);
  EXPECT_EQ(number_format_state_json(s)["cat"], "Currency");
}

TEST(NumberPage, CategoryClicksAndLocaleChanges) {
  NumberFormatState s = derive_number_format_state("0.00%");
  s.dec = 3;
  regenerate_number_code(s);
  EXPECT_EQ(s.code, "0.000%");
  choose_number_category(s, FormatCategory::Fraction);
  EXPECT_EQ(s.code, "# ?/?");
  // Stands for another type picked from the Fraction list; clicking Fraction again must not put
  // the list's first entry back.
  s.code = "# ?/8";
  choose_number_category(s, FormatCategory::Fraction);
  EXPECT_EQ(s.code, "# ?/8") << "clicking the current category changes nothing";
  choose_number_category(s, FormatCategory::Special);
  EXPECT_EQ(s.code, "00000");
  choose_number_category(s, FormatCategory::Custom);
  EXPECT_EQ(s.code, "00000") << "Custom starts from the previous code";
  choose_number_category(s, FormatCategory::Number);
  // The three decimals set under Percentage lasted through Fraction, Special and Custom, whose
  // codes do not use them, so Number builds "0.000".
  EXPECT_EQ(s.code, "0.000");

  s.loc = "en-US";
  choose_number_category(s, FormatCategory::Date);
  const core::LocalePreset* us = core::parse_locale_tag("en-US");
  const core::LocalePreset* de = core::parse_locale_tag("de-DE");
  ASSERT_TRUE(us && de);
  EXPECT_EQ(s.code, numfmt::date_format_presets(*us).front());
  // A new locale brings its own list, and the code becomes that list's first entry.
  choose_number_locale(s, "de-DE");
  EXPECT_EQ(s.code, numfmt::date_format_presets(*de).front());
  // Guards the check above: if both locales began with the same date code, it would pass without
  // the locale having any effect.
  EXPECT_NE(numfmt::date_format_presets(*us).front(), numfmt::date_format_presets(*de).front());
  choose_number_category(s, FormatCategory::Time);
  EXPECT_EQ(s.code, numfmt::time_format_presets(*de).front());
  // A tag naming no preset falls back to the current locale's lists.
  choose_number_locale(s, "xx-XX");
  EXPECT_EQ(s.code, numfmt::time_format_presets(*core::current_locale().preset).front());
  // The unknown tag stays stored; only the lists fall back.
  EXPECT_EQ(s.loc, "xx-XX");
}

TEST(NumberPage, TypeListsAndTheTypedCode) {
  // The second argument of the entry list is a typed code. One that the list already has adds
  // nothing, so "0.00" leaves 37 entries; one that it lacks goes to the end as the 38th.
  NumberFormatState s;
  s.cat = FormatCategory::Custom;
  std::vector<NumberTypeEntry> entries = number_type_entries(s, "0.00", false);
  ASSERT_EQ(entries.size(), 37u) << "a code of the list is not repeated";
  EXPECT_EQ(entries.front().code, "General");
  EXPECT_EQ(entries.back().code, "#,##0 [$\xE2\x82\xAB-42A]");
  entries = number_type_entries(s, "0.000;[Blue]-0.000", false);
  ASSERT_EQ(entries.size(), 38u);
  EXPECT_EQ(entries.back().code, "0.000;[Blue]-0.000");

  s.cat = FormatCategory::Fraction;
  entries = number_type_entries(s, "", false);
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[2].code, "# ?\?\?/???");
  EXPECT_EQ(entries[8].label, "As hundredths (30/100)");

  s.cat = FormatCategory::Date;
  s.loc = "en-US";
  entries = number_type_entries(s, "", false);
  ASSERT_FALSE(entries.empty());
  bool any_regional = false;
  for (const NumberTypeEntry& e : entries) {
    // A lone asterisk would mean that the preset's own label was empty and only the regional mark
    // was left.
    EXPECT_FALSE(e.label.empty() || e.label == "*") << e.code;
    any_regional |= e.label.starts_with("*");
  }
  EXPECT_TRUE(any_regional) << "the regional presets carry the asterisk";
  EXPECT_EQ(entries.front().label, "*3/14/2012");
  EXPECT_EQ(entries.front().code, "m/d/yyyy");
}

TEST(NumberPage, SamplesAndTheirColours) {
  using painter::PaintColor;
  struct Case {
    core::Value value;
    std::string_view code;
    std::string_view text;
    std::optional<PaintColor> color;
  };
  // A result without text is shown as one space, both for an empty value and for the code ";;;". A
  // section's colour applies only when that section is used: -2 under "0;[Red]0" takes the second
  // section, which prints no minus sign, so the sample is a red "2".
  const Case cases[] = {
      {core::Value(), "0.00", " ", std::nullopt},
      {core::Value::number(1234.5), "#,##0.00", "1,234.50", std::nullopt},
      {core::Value::number(-2), "0;[Red]0", "2", PaintColor::from_rgb(255, 0, 0)},
      {core::Value::number(3), "[Green]0", "3", PaintColor::from_rgb(0, 128, 0)},
      {core::Value::number(3), "[Color10]0", "3", PaintColor::from_rgb(0, 0, 0)},
      {core::Value::number(3), "[Blue]0;0", "3", PaintColor::from_rgb(0, 0, 255)},
      {core::Value::text("abc"), "0;0;0;\"<\"@\">\"", "<abc>", std::nullopt},
      {core::Value::number(1), ";;;", " ", std::nullopt},
      // Unbalanced quotes and brackets show what the formatter makes of them.
      {core::Value::number(1), "0\"abc", "1abc", std::nullopt},
  };
  for (const Case& c : cases) {
    NumberSample got = number_sample(c.value, c.code, false);
    EXPECT_EQ(got.text, c.text) << c.code;
    EXPECT_EQ(got.color.has_value(), c.color.has_value()) << c.code;
    // Reads the colours only when both exist; a mismatch in presence has already been reported by
    // the check before it.
    if (got.color && c.color) {
      EXPECT_EQ(*got.color, *c.color) << c.code;
    }
  }
  // Only some text is demanded here, since what an unclosed bracket should look like is not fixed.
  NumberSample unbalanced = number_sample(core::Value::number(1), "[Red0", false);
  EXPECT_FALSE(unbalanced.text.empty());

  // The samples are indexed by negative style, 0 to 4. Style 1 marks a negative by colour alone,
  // hence "1,234.1" without a sign.
  NumberFormatState s = built(FormatCategory::Number, 1, true, 0, -1);
  std::vector<NumberSample> neg = negative_number_samples(s, false);
  ASSERT_EQ(neg.size(), 5u);
  EXPECT_EQ(neg[0].text, "-1,234.1");
  EXPECT_EQ(neg[1].text, "1,234.1");
  EXPECT_EQ(neg[2].text, "-1,234.1");
  EXPECT_EQ(neg[3].text, "(1,234.1)");
  EXPECT_EQ(neg[4].text, "(1,234.1)");
  // Styles 3 and 4 have the same text, so the colour is all that tells them apart in the list.
  EXPECT_TRUE(neg[4].color && !neg[3].color);
}

TEST(NumberPage, CodeLengthLimitCountsCharacters) {
  EXPECT_FALSE(number_code_too_long(std::string(255, '0')));
  EXPECT_TRUE(number_code_too_long(std::string(256, '0')));
  std::string euros;
  // This makes 765 bytes, so a limit counted in bytes would refuse a code that is exactly at the
  // allowed 255 characters.
  for (int i = 0; i < 255; ++i) euros += "\xE2\x82\xAC";
  EXPECT_FALSE(number_code_too_long(euros)) << "255 characters of three bytes each";
  EXPECT_TRUE(number_code_too_long(euros + "0"));
}

// ---- Format Cells ----

struct FormatRecorder {
  std::vector<std::pair<std::string, Json>> calls;
  // The returned runner keeps a pointer to this recorder, which must outlive it. Each command is
  // noted and answered with an empty object, meaning success, and none reaches the engine.
  GuiCommandRunner runner() {
    return [this](std::string_view id, Json params) -> engine::CommandResult {
      calls.emplace_back(std::string(id), std::move(params));
      return Json::object();
    };
  }
};

// Builds the dialog by hand, without opening it: "style0" is the style at opening, "style" the
// edited one, and OK works from the difference between them.
Dialog format_dialog(const model::Style& opened, const model::Style& edited) {
  Dialog d;
  d.id = "formatCells";
  d.values =
      Json{{"style0", docjson::style_to_json_value(opened)}, {"style", docjson::style_to_json_value(edited)}};
  return d;
}

TEST(FormatCells, OkSendsOnlyWhatChanged) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  model::Style opened;
  // This size and the vertical rotation lie outside what the pages' controls set. As neither is
  // edited, neither may turn up in what is sent.
  opened.font.size = 100;
  opened.align.rotation = kVerticalTextRotation;
  opened.num_fmt = core::SharedText(std::string_view("0.00"));
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*edit)(model::Style&);
    Json sent;  // null: nothing runs
  };
  const Case cases[] = {
      {"nothing", [](model::Style&) {}, Json()},
      {"fill", [](model::Style& s) { s.fill = picked_fill(model::Color::from_rgb(0xFF0000)); },
       Json{{"fill", {{"pattern", "Solid"}, {"fg", {{"rgb", "FF0000"}}}}}}},
      {"bold", [](model::Style& s) { s.font.bold = true; }, Json{{"font", {{"bold", true}}}}},
      {"code", [](model::Style& s) { s.num_fmt = core::SharedText(std::string_view("0%")); },
       Json{{"num_fmt", "0%"}}},
      {"locked", [](model::Style& s) { s.protection.locked = false; },
       Json{{"protection", {{"locked", false}}}}},
  };
  for (const Case& c : cases) {
    model::Style edited = opened;
    c.edit(edited);
    FormatRecorder rec;
    // True lets the dialog close, and that holds for an OK with nothing to send as well.
    EXPECT_TRUE(confirm_format_cells(dialog_view(state), format_dialog(opened, edited), rec.runner()))
        << c.what;
    if (c.sent.is_null()) {
      EXPECT_TRUE(rec.calls.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(rec.calls.size(), 1u) << c.what;
    EXPECT_EQ(rec.calls[0].first, "home.formatCells");
    const Json& style = rec.calls[0].second["style"];
    // Compare the members the case names; nothing else may be sent.
    ASSERT_EQ(style.size(), c.sent.size()) << style.dump();
    for (auto it = c.sent.begin(); it != c.sent.end(); ++it) {
      ASSERT_TRUE(style.contains(it.key())) << style.dump();
      if (it->is_object()) {
        // Goes one level down and compares plain values only. A nested object, such as the fill's
        // "fg" colour, is passed over, so the fill case compares just the pattern.
        for (auto f = it->begin(); f != it->end(); ++f)
          if (!f->is_object()) {
            EXPECT_EQ(style[it.key()][f.key()], *f) << style.dump();
          }
      } else {
        EXPECT_EQ(style[it.key()], *it);
      }
    }
  }
}

// A "style" that does not read as a style changes nothing on OK.
TEST(FormatCells, UnreadableEditFallsBackToTheOpenedStyle) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  model::Style opened;
  opened.font.bold = true;
  opened.num_fmt = core::SharedText(std::string_view("0.00"));
  // One edit is not an object at all, one has a fill that cannot be read, one has a number for a
  // font. A single bad member makes the whole edit fall back, not just that member.
  for (Json edited : {Json("junk"), Json{{"fill", {{"pattern", "Solid"}}}}, Json{{"font", 12}}}) {
    Dialog d = format_dialog(opened, opened);
    d.values["style"] = edited;
    EXPECT_EQ(format_cells_working_style(d.values), opened) << edited.dump();
    FormatRecorder rec;
    EXPECT_TRUE(confirm_format_cells(dialog_view(state), d, rec.runner()));
    // The streamed text is evaluated only when the check fails, and then there is a first call to
    // read.
    EXPECT_TRUE(rec.calls.empty()) << edited.dump() << " sent " << rec.calls[0].second.dump();
  }
  // With neither style readable there is nothing to fall back to but a default one.
  EXPECT_EQ(format_cells_working_style(Json{{"style0", 1}, {"style", 2}}), model::Style());
}

// False keeps the dialog open. The code is one character over the limit, and the check comes
// before any command is run.
TEST(FormatCells, TooLongCodeIsRefused) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  model::Style opened;
  model::Style edited;
  edited.num_fmt = core::SharedText(std::string(256, '0'));
  FormatRecorder rec;
  EXPECT_FALSE(confirm_format_cells(dialog_view(state), format_dialog(opened, edited), rec.runner()));
  EXPECT_TRUE(rec.calls.empty());
  ASSERT_TRUE(state.message_box);
  EXPECT_EQ(state.message_box->second, "The number format is too long: at most 255 characters.");
}

// Members are compared first, then the fields inside them, and a field that differs is sent whole.
// The colour changes from theme and tint to "rgb", so the new colour object goes as it is, without
// remains of the old one, while the equal name, size and number format are left out.
TEST(FormatCells, StyleDiffIsTwoLevelsDeep) {
  Json opened = {{"font", {{"name", "Calibri"}, {"size", 11}, {"color", {{"theme", 1}, {"tint", 0}}}}},
                 {"num_fmt", "General"}};
  Json edited = {{"font", {{"name", "Calibri"}, {"size", 11}, {"color", {{"rgb", "112233"}}}}},
                 {"num_fmt", "General"},
                 {"fill", {{"pattern", "solid"}}}};
  EXPECT_EQ(format_cells_style_changes(opened, edited),
            (Json{{"font", {{"color", {{"rgb", "112233"}}}}}, {"fill", {{"pattern", "solid"}}}}));
  EXPECT_EQ(format_cells_style_changes(edited, edited), Json::object());
  // An opened style that is not an object counts as empty, so everything in the edited one is a
  // change.
  EXPECT_EQ(format_cells_style_changes(Json("junk"), Json{{"num_fmt", "0"}}), (Json{{"num_fmt", "0"}}));
}

// The value is brought into range before the step and again after it. With 6 to 72, 100 stepped
// down becomes 72 and then 71, not 99 cut to 72; stepped up it becomes 72, then 73, and is cut to
// 72 again.
TEST(FormatCells, OutOfRangeValuesStayUntilStepped) {
  struct Case {
    double value, min, max, step, want;
  };
  const Case cases[] = {
      {100, 6, 72, 1, 72}, {100, 6, 72, -1, 71}, {11, 6, 72, 1, 12},   {6, 6, 72, -1, 6},
      {20, 0, 15, -1, 14}, {0, -90, 90, 5, 5},   {90, -90, 90, 5, 90}, {-90, -90, 90, -5, -90},
  };
  for (const Case& c : cases) EXPECT_EQ(stepped_value(c.value, c.min, c.max, c.step), c.want) << c.value;
}

TEST(FormatCells, BorderButtonsAndPicks) {
  model::Borders b;
  b.diag_up = {model::BorderStyle::Medium, model::Color::from_rgb(0x112233)};
  // An existing left line of another style shows that Outline overwrites a side and does not only
  // fill in empty ones.
  b.left = {model::BorderStyle::MediumDashed, model::Color()};
  outline_borders(b);
  for (const model::BorderLine* side : {&b.left, &b.right, &b.top, &b.bottom})
    EXPECT_EQ(*side, (model::BorderLine{model::BorderStyle::Thin, model::Color()}));
  EXPECT_EQ(b.diag_up.style, model::BorderStyle::Medium) << "Outline keeps the diagonals";
  clear_all_borders(b);
  EXPECT_EQ(b, model::Borders());

  // Picking the automatic colour means no fill at all, so the result equals a default fill and not
  // a solid one in an automatic colour.
  EXPECT_EQ(picked_fill(model::Color::automatic()), model::Fill());
  for (const model::Color& colour : {model::Color::from_rgb(0x00FF00), model::Color::from_theme(5, 400)}) {
    model::Fill solid = picked_fill(colour);
    EXPECT_EQ(solid.pattern, model::PatternType::Solid);
    EXPECT_EQ(solid.fg, colour);
    EXPECT_TRUE(solid.bg.is_auto());
  }
}

using FormatShell = testing::DialogShell;

tk::Event format_key(tk::Key k) { return tk::KeyEvent{k, std::nullopt, true, false, {}}; }

// An error comes back as a JSON string. Looking up a key on a string throws in this library, so a
// test that goes on to index the reply should first check that it is an object.
Json format_cell(GuiState& state, const char* cell) {
  auto got = engine::engine_execute_text(state.engine, "cell.get", {{"cell", cell}});
  return got ? *got : Json("<" + got.error() + ">");
}

TEST(FormatCellsFrames, NumberPageSetAndConfirmedWithEnter) {
  for (float ppp : {1.0f, 2.0f}) {
    FormatShell shell;
    ASSERT_TRUE(
        engine::engine_execute_text(shell.state.engine, "cell.set", {{"cell", "A1"}, {"input", "1234.5"}}));
    // Stores a size and a rotation beyond the reach of the pages' controls, so that the test can
    // see whether merely showing those pages changes them.
    ASSERT_TRUE(engine::engine_execute_text(
        shell.state.engine, "home.formatCells",
        {{"style", {{"font", {{"size", 100}}}, {"align", {{"rotation", 255}}}}}}));
    open_dialog(shell.state, "formatCells", Json::object());
    ASSERT_TRUE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box) << "the body is built";
    EXPECT_EQ(shell.state.dialog->tab, "Number");
    // The frame after the commands above settles them; the next draws the body.
    shell.frame({}, ppp);
    ASSERT_TRUE(shell.state.dialog) << (shell.state.message_box ? shell.state.message_box->second : "");
    tk::FullOutput out = shell.frame({}, ppp);
    EXPECT_FALSE(out.meshes.empty());
    // The page writes its state into the values when it is drawn, so the key exists only after the
    // body's first frame.
    ASSERT_TRUE(shell.state.dialog->values.contains("nf"));
    EXPECT_EQ(shell.state.dialog->values["nf"]["cat"], "General");
    // The state as the page keeps it: Number, one decimal, separator, red negatives.
    shell.state.dialog->values["nf"] = Json{{"cat", "Number"}, {"dec", 1}, {"th", true}, {"neg", 1}};
    // Drawing reads the stored state and writes the generated code into the edited style. The
    // symbol, locale and code missing from the state take their defaults.
    shell.frame({}, ppp);
    EXPECT_EQ(shell.state.dialog->values["style"]["num_fmt"], "#,##0.0;[Red]#,##0.0");
    // Both pages are drawn on the way to Enter: a control that cut its value to its own range
    // would turn 100 or 255 into a change, and OK would then send it.
    shell.state.dialog->tab = "Alignment";
    shell.frame({}, ppp);
    shell.state.dialog->tab = "Font";
    shell.frame({}, ppp);
    shell.frame({format_key(tk::Key::Enter)}, ppp);
    EXPECT_FALSE(shell.state.dialog);
    EXPECT_FALSE(shell.state.message_box);
    Json a1 = format_cell(shell.state, "A1");
    ASSERT_TRUE(a1.is_object()) << a1.dump();
    EXPECT_EQ(a1["style"]["num_fmt"], "#,##0.0;[Red]#,##0.0") << a1.dump();
    EXPECT_EQ(a1["style"]["font"]["size"], 100) << "showing the Font page keeps a size beyond its control";
    EXPECT_EQ(a1["style"]["align"]["rotation"], 255) << "showing the Alignment page keeps vertical text";
    // One undo takes the whole change back.
    ASSERT_TRUE(engine::engine_execute_text(shell.state.engine, "edit.undo", Json::object()));
    EXPECT_EQ(format_cell(shell.state, "A1")["style"]["num_fmt"], "General");
  }
}

TEST(FormatCellsFrames, TabsCancelAndTooLongCode) {
  FormatShell shell;
  open_dialog(shell.state, "formatCells", Json{{"tab", "Border"}});
  ASSERT_TRUE(shell.state.dialog);
  EXPECT_EQ(shell.state.dialog->tab, "Border");
  // "Nowhere" names no page and must still leave the dialog open. Number comes last because the
  // state stored next takes effect only when that page is drawn.
  for (std::string_view tab : {"Alignment", "Font", "Border", "Fill", "Protection", "Nowhere", "Number"}) {
    shell.state.dialog->tab = std::string(tab);
    shell.frame();
    ASSERT_TRUE(shell.state.dialog) << tab;
  }
  shell.state.dialog->values["nf"] = Json{{"cat", "Custom"}, {"code", std::string(300, '0')}};
  shell.frame();
  shell.frame({format_key(tk::Key::Enter)});
  ASSERT_TRUE(shell.state.dialog) << "a code that would format as General keeps the dialog";
  ASSERT_TRUE(shell.state.message_box);
  EXPECT_EQ(shell.state.message_box->second, "The number format is too long: at most 255 characters.");
  // The message is removed by hand, which leaves the dialog alone to answer Escape.
  shell.state.message_box.reset();
  shell.frame({format_key(tk::Key::Escape)});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_EQ(format_cell(shell.state, "A1")["style"]["num_fmt"], "General") << "Cancel applies nothing";
}

// A fill set on a selection whose cells differ elsewhere changes only the
// fill: the active cell's font and number format reach no other cell.
TEST(FormatCellsFrames, MixedSelectionKeepsEachCellsOtherMembers) {
  FormatShell shell;
  GuiState& state = shell.state;
  // Returns void for the fatal assertion inside it, which ends this lambda and not the test.
  auto run = [&](const char* id, Json params) {
    ASSERT_TRUE(engine::engine_execute_text(state.engine, id, std::move(params))) << id;
  };
  // The two cells end up with different formats: A1 bold, size 14 and "0%", A2 only "0.000". The
  // format command names no cell and works on the selection, so the selection has to be set before
  // each one.
  run("cell.set", {{"cell", "A1"}, {"input", "1.5"}});
  run("cell.set", {{"cell", "A2"}, {"input", "2.25"}});
  run("selection.set", {{"range", "A1"}});
  run("home.formatCells", {{"style", {{"font", {{"bold", true}, {"size", 14}}}, {"num_fmt", "0%"}}}});
  run("selection.set", {{"range", "A2"}});
  run("home.formatCells", {{"style", {{"num_fmt", "0.000"}}}});
  run("selection.set", {{"range", "A1:A2"}});
  open_dialog(state, "formatCells", Json{{"tab", "Fill"}});
  ASSERT_TRUE(state.dialog);
  // The frame after the commands above settles them; the next draws the body.
  shell.frame();
  shell.frame();
  ASSERT_TRUE(state.dialog);
  ASSERT_TRUE(state.dialog->values.contains("style"));
  // Writes what a pick on the Fill page would leave, in the form that the style reader accepts.
  state.dialog->values["style"]["fill"] = {
      {"pattern", "Solid"},
      {"fg", docjson::color_to_json_value(model::Color::from_rgb(0xFFC000))},
      {"bg", "Auto"}};
  shell.frame();
  shell.frame({format_key(tk::Key::Enter)});
  EXPECT_FALSE(state.dialog);
  // The message is read only when the check fails, so the empty box is not touched on success.
  EXPECT_FALSE(state.message_box) << state.message_box->second;
  Json a1 = format_cell(state, "A1")["style"], a2 = format_cell(state, "A2")["style"];
  EXPECT_EQ(a1["num_fmt"], "0%") << a1.dump();
  EXPECT_EQ(a1["font"]["bold"], true) << a1.dump();
  EXPECT_EQ(a2["num_fmt"], "0.000") << a2.dump();
  EXPECT_NE(a2["font"]["bold"], true) << a2.dump();
  EXPECT_NE(a2["font"]["size"], 14) << a2.dump();
  for (const Json& style : {a1, a2}) EXPECT_EQ(style["fill"]["pattern"], "Solid") << style.dump();
}

// A click on the first painted text that starts with `prefix`, in any layer:
// a combo box's list is a popup of its own.
bool format_click_text_starting(FormatShell& shell, std::string_view prefix) {
  // Stays empty until a match is found. The first match wins, in the order in which the layers are
  // listed and painted.
  std::optional<tk::Vec2> at;
  for (int tries = 0; tries < 4 && !at; ++tries)
    shell.frame({}, 1, [&](tk::Context& c) {
      for (const tk::LayerId& layer : c.layers().layer_ids_for_testing())
        for (const painter::ShapeWithClip& s : c.layers().list(layer))
          if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
            if (!at && t->galley->job->text.starts_with(prefix))
              at = tk::Rect::from_min_size(t->pos, t->galley->size()).center();
    });
  // Four frames without a match count as absent: text that shows up only a frame or so after a
  // click gets the time to appear.
  if (!at) return false;
  // Moves the pointer first so that the press lands on the text. Press and release go in together
  // as one click.
  shell.frame({tk::PointerMovedEvent{*at}, tk::PointerButtonEvent{*at, tk::PointerButton::Primary, true, {}},
               tk::PointerButtonEvent{*at, tk::PointerButton::Primary, false, {}}});
  return true;
}

// The number style under the Number page is the program's setting: a pick
// applies at once and Cancel does not take it back.
TEST(FormatCellsFrames, RegionComboAppliesAtOnceAndSurvivesCancel) {
  FormatShell shell;
  // Set explicitly so that the combo's text is known, whatever region the state starts with.
  shell.state.ui.number_format.region = "en-US";
  open_dialog(shell.state, "formatCells", Json{{"tab", "Number"}});
  ASSERT_TRUE(shell.state.dialog);
  shell.frame();
  ASSERT_TRUE(format_click_text_starting(shell, "English")) << "the combo shows the current region";
  ASSERT_TRUE(format_click_text_starting(shell, "Vietnamese")) << "the list offers the other regions";
  EXPECT_EQ(shell.state.ui.number_format.region, "vi-VN");
  ASSERT_TRUE(shell.state.dialog) << "picking a region keeps the dialog";
  shell.frame({format_key(tk::Key::Escape)});
  shell.frame({format_key(tk::Key::Escape)});
  EXPECT_FALSE(shell.state.dialog);
  EXPECT_EQ(shell.state.ui.number_format.region, "vi-VN");
}

// A tinted theme colour picked from the Font page's palette is stored as
// that theme colour and tint, so that it follows a theme change; the button
// shows the colour, and the Enter that picked it leaves the dialog open.
TEST(FormatCellsFrames, TintedThemeColourIsStoredAsThemeAndTint) {
  FormatShell shell;
  open_dialog(shell.state, "formatCells", Json{{"tab", "Font"}});
  ASSERT_TRUE(shell.state.dialog);
  shell.frame();
  shell.frame();
  // The button is found by its text, which also proves that no colour was set beforehand.
  ASSERT_TRUE(shell.click_text("Automatic")) << "the colour button shows the automatic colour";
  // The second row (tint 0.8) of the fifth theme colour.
  for (tk::Key k : {tk::Key::ArrowDown, tk::Key::ArrowDown, tk::Key::ArrowRight, tk::Key::ArrowRight,
                    tk::Key::ArrowRight, tk::Key::ArrowRight, tk::Key::Enter})
    shell.frame({format_key(k)});
  shell.frame();
  ASSERT_TRUE(shell.state.dialog) << "Enter went to the palette";
  const engine::Document* doc = engine::active_document_or_null(shell.state.engine);
  // Computes the expected colour from the document's own theme, so the test does not depend on
  // which theme a blank document has. The mask drops the top byte of the packed value, and index 4
  // is the fifth colour, counting from zero.
  model::Rgb shown =
      model::apply_tint(model::Rgb::from_packed(doc->workbook->theme->colors[4] & 0xFFFFFF), 0.8);
  // The tint is stored in thousandths, so 0.8 becomes 800. Storing the resulting RGB instead would
  // cut the link to the theme.
  EXPECT_EQ(shell.state.dialog->values["style"]["font"]["color"],
            docjson::color_to_json_value(model::Color::from_theme(4, 800)));
  // Exactly large enough: the hash, six hex digits and the closing null.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%06X", unsigned(shown.packed()));
  bool painted = false;
  for (const auto& t : shell.dialog_texts()) painted = painted || t.text == hex;
  EXPECT_TRUE(painted) << "the button shows " << hex;
}

}  // namespace
}  // namespace ui
