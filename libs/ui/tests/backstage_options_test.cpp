/*
 * Drives the Options page as a person would: OptionsScreen opens the page in a full shell, finds
 * controls by the text they draw, clicks there, and records the commands that follow. The tests
 * then compare those commands, or the settings they change, with what the control stands for. Some
 * settings go through engine commands while the save settings are written directly into the
 * interface state, and both ways are covered. The number settings are installed for the whole
 * process, so the screen puts the defaults in when it is built and again when it is destroyed. The
 * last part checks the page's text helpers, mostly without a window.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "core/number_locale.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "interface_fonts.h"
#include "numfmt/number_settings.h"
#include "pdf/font_registry.h"
#include "sysfonts/system_fonts.h"
#include "ui/panel_views.h"
#include "ui/backstage/options_page.h"
#include "ui/command_routing.h"
#include "ui/frame_passes.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using painter::Vec2;

namespace options_test {

// The desktop shell showing the Options page in a tall window; every
// command the interface sends is recorded, and the texts of each frame are
// kept with where they were drawn.
struct OptionsScreen {
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  double clock = 0;
  std::vector<std::pair<std::string, Json>> commands;
  // A multimap, because one text can be drawn in several places, as with a box and its popup
  // entry. Entries with equal keys keep the order in which they were added, which click_text
  // relies on.
  std::multimap<std::string, painter::Rect> texts;
  std::vector<tk::AccessNode> nodes;

  // Opening the page is itself a command, and the first frames may send more, so the record is
  // cleared at the end and a test sees only what it caused. The observer captures this, so the
  // screen can't be moved.
  explicit OptionsScreen(bool with_book = true) {
    sysfonts::build_font_list_now_for_testing({});
    state.install_fonts = [](bool, const std::vector<std::string>&) {
      return testing::interface_test_fonts();
    };
    state.command_observer = [this](std::string_view id, const Json& params) {
      commands.emplace_back(std::string(id), params);
    };
    state.ui.number_format = numfmt::default_number_settings();
    numfmt::install_number_settings(state.ui.number_format);
    if (with_book) engine::create_blank_document(state.engine);
    EXPECT_TRUE(execute_gui_command(state, "ui.backstage", {{"page", "options"}}));
    for (int i = 0; i < 8; ++i) frame();  // fonts and grid columns settle
    commands.clear();
  }
  // Puts back the defaults, since a test may have changed the separators and the installed
  // settings outlive the screen.
  ~OptionsScreen() { numfmt::install_number_settings(numfmt::default_number_settings()); }
  void frame(std::vector<tk::Event> events = {}) {
    before_frame(state, ctx, {});
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, {1000, 1200}};
    in.time = clock += 0.1;
    in.events = std::move(events);
    ctx.begin_frame(std::move(in));
    update_frame(state, ctx);
    // Texts and nodes are gathered after the page has been drawn and before end_frame closes the
    // frame. They describe this frame alone, so anything a click changes shows only after another
    // frame.
    texts.clear();
    for (tk::LayerId layer : ctx.layers().layer_ids_for_testing())
      for (const painter::ShapeWithClip& s : ctx.layers().list(layer))
        if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
          texts.emplace(t->galley->job->text, t->galley->rect.translate(t->pos));
    nodes = ctx.access_nodes();
    ctx.end_frame();
  }
  bool shows(const std::string& text) const { return texts.contains(text); }
  // The pointer arrives one frame before the press, so the control is already under it when the
  // button goes down.
  void click(Vec2 at) {
    frame({tk::PointerMovedEvent{at}});
    frame({tk::PointerButtonEvent{at, tk::PointerButton::Primary, true, {}},
           tk::PointerButtonEvent{at, tk::PointerButton::Primary, false, {}}});
  }
  // Clicks the last-drawn place of a text (a popup's entry is drawn last).
  void click_text(const std::string& text) {
    auto [first, last] = texts.equal_range(text);
    ASSERT_NE(first, last) << "no text " << text;
    // Steps through the matches and keeps the last one. If "Arial" stands in a box and in its open
    // list, the list's entry is the one clicked.
    painter::Rect at = first->second;
    for (auto it = first; it != last; ++it) at = it->second;
    click(at.center());
    frame();
  }
  // Returns the commands recorded so far and leaves the list empty, so each call covers only what
  // came after the one before.
  std::vector<std::pair<std::string, Json>> take() { return std::exchange(commands, {}); }
  // Turns system separators off and clicks the field showing `shown`.
  void click_separator_field(const std::string& shown) {
    // Written straight into the settings, so no command is recorded for it. The field is then
    // found by its present text and keeps the keyboard after the click, ready for key and text
    // events.
    state.ui.number_format.use_system_separators = false;
    frame();
    auto field = texts.find(shown);
    ASSERT_NE(field, texts.end()) << shown;
    click(field->second.center());
  }
};

}  // namespace options_test

using namespace options_test;
using Sent = std::vector<std::pair<std::string, Json>>;

// Printed and exported han takes the forms the grid shows: Japanese ones for
// a Japanese interface, Chinese ones for any other.
TEST(BackstageOptions, PrintedHanFollowsTheInterfaceLanguage) {
  OptionsScreen screen;
  // The registry is shared by the whole process, so the test reads the very flag that printing and
  // export use. Japanese comes first and English second, which shows that the flag is also cleared
  // again.
  const auto& registry = *pdf::shared_font_registry();
  for (const auto& [command, japanese] :
       {std::pair{"app.language.japanese", true}, std::pair{"app.language.english", false}}) {
    ASSERT_TRUE(execute_gui_command(screen.state, command, Json::object())) << command;
    // The command only changes the language; the frames after it carry the change into the
    // registry.
    for (int i = 0; i < 4; ++i) screen.frame();
    EXPECT_EQ(registry.japanese_han.load(), japanese) << command;
  }
}

TEST(BackstageOptions, EachControlRunsItsCommand) {
  struct Case {
    // Texts to click, in order. Where there are two, the first opens a box by the value it shows
    // and the second picks an entry from its list.
    std::vector<std::string> clicks;
    Sent sent;
  };
  const Case cases[] = {
      {{"Show formula bar"}, {{"view.formulaBar", {{"on", false}}}}},
      {{"Enable AutoComplete for cell values"}, {{"options.autoComplete", {{"on", false}}}}},
      {{"Use system separators"},
       {{"app.region.set", {{"useSystemSeparators", false}, {"decimal", "."}, {"thousands", ","}}}}},
      {{"Manual"}, {{"formulas.calculationOptions", {{"mode", "manual"}}}}},
      {{"Automatic Except for Data Tables"},
       {{"formulas.calculationOptions", {{"mode", "automaticExceptTables"}}}}},
      {{"Automatic"}, {}},  // already the workbook's mode
      {{"Enable iterative calculation"}, {{"formulas.calculationOptions", {{"iterative", true}}}}},
      {{"Light", "Dark"}, {{"view.theme", {{"mode", "dark"}}}}},
      {{"English", "Deutsch"}, {{"app.language.set", {{"language", "de"}}}}},
      {{"12", "14"}, {{"options.standardFont", {{"size", 14}}}}},
      {{"Times New Roman", "Arial"}, {{"options.standardFont", {{"name", "Arial"}}}}},
  };
  // A new screen for each case, so a changed theme, language or font can't alter the texts that
  // the next case looks for. Comparing the whole list also proves that opening a box sends
  // nothing.
  for (const Case& c : cases) {
    OptionsScreen screen;
    for (const std::string& text : c.clicks) screen.click_text(text);
    EXPECT_EQ(screen.take(), c.sent) << c.clicks.front();
  }
}

TEST(BackstageOptions, EveryBoxKeepsItsTextLeftOfItsArrowInEveryLanguage) {
  // Goes through the language codes from 0 up to sr, so a language numbered after sr would need a
  // new upper bound here.
  for (uint8_t code = 0; code <= uint8_t(desktop::Language::sr); ++code) {
    OptionsScreen screen;
    // The boxes are found through the access nodes, which carry each one's role and rectangle.
    screen.ctx.set_accessibility_enabled(true);
    screen.state.ui.language = desktop::Language(code);
    // The region box's longest text names the detected region after its own word.
    screen.state.ui.number_format.region = "auto";
    for (int i = 0; i < 4; ++i) screen.frame();
    size_t boxes = 0;
    for (const tk::AccessNode& node : screen.nodes) {
      if (node.role != tk::AccessRole::ComboBox) continue;
      ++boxes;
      // The arrow takes the box's last 20 points.
      for (const auto& [text, rect] : screen.texts) {
        // A text belongs to a box when its centre lies inside it, so a text that runs too far
        // right is still caught.
        if (node.rect.contains(rect.center())) {
          // Allows an overlap of up to 4 points with the arrow's area. In a box that ends at x =
          // 300 the arrow starts at 280, and the text may reach 284.
          EXPECT_LE(rect.max.x, node.rect.max.x - 16)
              << "language " << int(code) << ": \"" << text << "\" runs under the arrow of \"" << node.name
              << "\"";
        }
      }
    }
    // Without a minimum the test would pass when no box was found at all.
    EXPECT_GE(boxes, 5u) << "language " << int(code);
  }
}

// Looks at the stored settings instead of the commands: calculation mode belongs to the workbook,
// while the formula bar and the default font size belong to the engine's preferences.
TEST(BackstageOptions, ChangesLandInTheSettingsTheyName) {
  OptionsScreen screen;
  screen.click_text("Manual");
  EXPECT_EQ(screen.state.engine.documents[0].workbook->calc.mode, model::CalcMode::Manual);
  screen.click_text("Show formula bar");
  EXPECT_FALSE(screen.state.engine.prefs.formula_bar);
  screen.click_text("12");
  screen.click_text("14");
  EXPECT_EQ(screen.state.engine.prefs.standard_font_size, 14);
  EXPECT_TRUE(screen.shows("14")) << "the box shows the new default size";
}

TEST(BackstageOptions, SaveSettingsAreWrittenStraightIntoTheInterfaceState) {
  OptionsScreen screen;
  EXPECT_FALSE(screen.state.ui.autosave);
  screen.click_text("Save .xlsx workbooks automatically after every change");
  EXPECT_TRUE(screen.state.ui.autosave);
  // Off stores 0 and the field shows 1; on again stores 10, not the last value.
  screen.state.ui.autorecover_minutes = 25;
  screen.frame();
  screen.click_text("Save AutoRecover information every");
  EXPECT_EQ(screen.state.ui.autorecover_minutes, 0u);
  EXPECT_TRUE(screen.shows("1"));
  screen.click_text("Save AutoRecover information every");
  EXPECT_EQ(screen.state.ui.autorecover_minutes, 10u);
  EXPECT_TRUE(screen.take().empty()) << "no command for either";
}

TEST(BackstageOptions, ASeparatorFieldSendsItsFirstCharacterOnly) {
  OptionsScreen screen;
  screen.click_separator_field(".");
  // The field holds a single character, so one Backspace empties it.
  screen.frame({tk::KeyEvent{tk::Key::Backspace, std::nullopt, true, false, {}}});
  EXPECT_TRUE(screen.take().empty()) << "an empty field sends nothing";
  screen.frame({tk::TextEvent{",x"}});
  // Of ",x" only the comma is sent. The command names the decimal separator alone and leaves the
  // thousands separator out.
  EXPECT_EQ(screen.take(), (Sent{{"app.region.set", {{"useSystemSeparators", false}, {"decimal", ","}}}}));
  EXPECT_EQ(screen.state.ui.number_format.decimal, ",");
  // The comma still stands first in the field, so the added character changes nothing worth
  // sending.
  screen.frame({tk::TextEvent{";"}});
  EXPECT_TRUE(screen.take().empty()) << "the first character is already in force";
}

TEST(BackstageOptions, EscapeInASeparatorFieldKeepsTheScreenOpen) {
  OptionsScreen screen;
  screen.click_separator_field(",");
  const tk::Event escape = tk::KeyEvent{tk::Key::Escape, std::nullopt, true, false, {}};
  // The first Escape goes to the field that has the keyboard and must not reach the screen behind
  // it.
  screen.frame({escape});
  ASSERT_TRUE(screen.state.backstage) << "the field had the keyboard";
  EXPECT_EQ(screen.state.backstage->page, BackstagePage::Options);
  screen.frame({escape});
  screen.frame({escape});
  EXPECT_FALSE(screen.state.backstage) << "once the field lets go, Escape closes the screen";
}

// The window always keeps a workbook open, so the page is drawn on its own.
TEST(BackstageOptions, WithoutAWorkbookThereIsNoFormulasSection) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  state.ui.number_format = numfmt::default_number_settings();
  tk::Context ctx{testing::interface_test_fonts()};
  std::set<std::string> texts;
  tk::RawInput in;
  in.screen_rect = painter::Rect{{0, 0}, {1000, 1200}};
  ctx.run(in, [&](tk::Context& c) {
    tk::Ui ui(c, tk::LayerId::background(), tk::Id::make("root"), c.available_rect(), c.screen_rect());
    // Drawn directly into a bare context, without update_frame. The texts are read inside the same
    // run, while the layer still holds its shapes.
    options_page(file_screen_view(state), ui, desktop::Language::en);
    for (const painter::ShapeWithClip& s : c.layers().list(ui.layer()))
      if (auto* t = std::get_if<painter::TextShape>(&s.shape.v); t && t->galley && t->galley->job)
        texts.insert(t->galley->job->text);
  });
  EXPECT_TRUE(texts.contains("Show formula bar"));
  EXPECT_TRUE(texts.contains("Save AutoRecover information every"));
  EXPECT_FALSE(texts.contains("Formulas"));
  EXPECT_FALSE(texts.contains("Workbook calculation"));
  // The sample keeps its formula even without a workbook, but its other parts are blank, which is
  // why a long gap follows the colon.
  EXPECT_TRUE(texts.contains("Sample:          =SUM(1.5,2)"));
}

TEST(BackstageOptions, TheSampleLineFollowsTheRegion) {
  const core::LocalePreset& us = *core::parse_locale_tag("en-US");
  const core::LocalePreset& de = *core::parse_locale_tag("de-DE");
  // The two characters are the decimal and the thousands separator, in that order.
  const core::NumberLocale us_locale{&us, U'.', U','}, de_locale{&de, U',', U'.'};
  const std::string us_text = region_sample_text(desktop::Language::en, us_locale, false);
  EXPECT_EQ(us_text.rfind("Sample: 1,234,567.89   11/15/2026   ", 0), 0u) << us_text;
  EXPECT_TRUE(us_text.ends_with("   =SUM(1.5,2)")) << us_text;
  const std::string de_text = region_sample_text(desktop::Language::en, de_locale, false);
  EXPECT_EQ(de_text.rfind("Sample: 1.234.567,89   ", 0), 0u) << de_text;
  // Where the comma is the decimal separator it can't also part the arguments, so 1.5 and 2 are
  // written as "1,5;2".
  EXPECT_TRUE(de_text.ends_with("=SUM(1,5;2)")) << de_text;
  // Without the last argument the three values before the formula are empty but their gaps remain:
  // one space after the colon and three gaps of three make ten.
  EXPECT_EQ(region_sample_text(desktop::Language::en, de_locale, std::nullopt), "Sample:          =SUM(1,5;2)");
}

// For "auto" and "system" the box works out the name itself, and the text "ignored" must not
// appear. Any other region shows the name passed in. The expected names are asked of the system at
// run time, so the test holds whatever region the machine is set to.
TEST(BackstageOptions, TheRegionBoxNamesWhatIsInForce) {
  numfmt::NumberSettings settings = numfmt::default_number_settings();
  settings.region = "auto";
  EXPECT_EQ(region_box_text({desktop::Language::en, "ignored", settings}),
            "Automatic (" + std::string(numfmt::detect_system_region().preset->english_name) + ")");
  settings.region = "system";
  EXPECT_EQ(region_box_text({desktop::Language::en, "ignored", settings}),
            "System (" + std::string(numfmt::system_number_locale().preset->english_name) + ")");
  settings.region = "de-DE";
  EXPECT_EQ(region_box_text({desktop::Language::en, "German (Germany)", settings}), "German (Germany)");
  settings.region = "Auto";  // only the exact word is the automatic choice
  EXPECT_EQ(region_box_text({desktop::Language::en, "English (United States)", settings}),
            "English (United States)");
}

// A whole size drops its decimals, 11 giving "11" and not "11.0", while 10.5 keeps its half. The
// size is stored directly in the preferences, and one more frame brings it into the box.
TEST(BackstageOptions, SizesShowWithoutNeedlessDecimals) {
  for (auto [size, text] : {std::pair{11.f, "11"}, std::pair{10.5f, "10.5"}}) {
    OptionsScreen screen;
    screen.state.engine.prefs.standard_font_size = size;
    screen.frame();
    EXPECT_TRUE(screen.shows(text)) << text;
  }
}

}  // namespace
}  // namespace ui
