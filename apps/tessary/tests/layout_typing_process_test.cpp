// What a person types on a German or a French keyboard, with the X
// server's own keys: letters of the layout, AltGr's, dead keys, and
// characters no key of the layout has, reach every kind of text box whole,
// in the model and as painted, also when the program starts in the C locale.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace layout_typing_test {

using Json = nlohmann::json;

struct Typing {
  const char* layout;
  // xdotool key names the layout has: the keys a person presses.
  const char* keys;
  // Typed by xdotool, which puts a character the layout has no key for on
  // a spare key of its own.
  const char* typed;
  const char* text;  // what the two give
  // Keys of a name the name box defines, and the name.
  const char* name_keys;
  const char* name;
};
// "´" then "s" is outside Latin-1, which an input method run in the C
// locale composes from.
constexpr Typing kGerman{"de",
                         "M udiaeresis l l e r space S t r a ssharp e space ISO_Level3_Shift+e degree space "
                         "K r a dead_acute s n i k",
                         " 日本語", "Müller Straße €° Kraśnik 日本語", "G r odiaeresis ssharp e", "Größe"};
constexpr Typing kFrench{"fr", "c a f eacute space dead_circumflex e t r e", " côté", "café être côté",
                         "eacute t eacute", "été"};

class LayoutTypingProcessTest : public RealInputTest {
 protected:
  bool start_in(const std::map<std::string, std::string>& locale) {
    if (!tool_present("setxkbmap")) {
      ADD_FAILURE() << "setxkbmap is missing";
      return false;
    }
    if (!start({}, locale)) return false;
    // The first ideograph loads a face of its own, a long frame meanwhile.
    run_command(app(), "cell.set", {{"cell", "H1"}, {"input", "日本語"}});
    return !painted_holding("日本語").is_null();
  }
  bool enter(const Typing& t) {
    return run_tool(display(), {"setxkbmap", t.layout}) == 0 && x().key(t.keys) && x().type(t.typed, 200);
  }
  // A run the window painted that holds `text`, whole.
  Json painted_holding(const std::string& text) {
    Json found;
    result_until(app(), "ui.drawnTexts", Json::object(), [&](const Json& result) {
      for (const Json& run : result["texts"])
        if (run.value("text", "").find(text) != std::string::npos) {
          found = run;
          return true;
        }
      return false;
    });
    return found;
  }
  Json editor_holding(const std::string& text) {
    return wait_ui([&](const Json& a) {
      return a["result"]["editor"].is_object() && a["result"]["editor"].value("text", "") == text;
    })["result"]["editor"];
  }
  Json dialog_value(const char* field, const std::string& text) {
    return wait_ui([&](const Json& a) { return a["result"]["dialog"]["values"][field] == text; })["result"]["dialog"];
  }

  void into_a_cell(const Typing& t, const std::string& ref) {
    ASSERT_TRUE(x().click(cell_point(ref)));
    ASSERT_TRUE(enter(t));
    EXPECT_EQ(editor_holding(t.text)["text"], t.text);
    EXPECT_FALSE(painted_holding(t.text).is_null()) << "the editor did not paint " << t.text;
    ASSERT_TRUE(x().key("Return"));
    EXPECT_EQ(wait_cell(ref, [&](const Json& c) { return c["value"] == t.text; })["value"], t.text);
    EXPECT_FALSE(painted_holding(t.text).is_null()) << "the cell did not paint " << t.text;
  }
  void into_the_formula_bar(const Typing& t, const std::string& ref) {
    const std::array<int, 4> g = grid_rect();
    ASSERT_TRUE(x().click(cell_point(ref)));
    ASSERT_TRUE(x().click({g[0] + g[2] / 2, g[1] - 15}));
    ASSERT_EQ(wait_ui([](const Json& a) { return a["result"]["editor"].is_object(); })["result"]["editor"]["formulaBar"],
              true);
    ASSERT_TRUE(enter(t));
    EXPECT_EQ(editor_holding(t.text)["text"], t.text);
    EXPECT_FALSE(painted_holding(t.text).is_null()) << "the formula bar did not paint " << t.text;
    ASSERT_TRUE(x().key("Return"));
    EXPECT_EQ(wait_cell(ref, [&](const Json& c) { return c["value"] == t.text; })["value"], t.text);
  }
  // The name box shows what is typed; Enter defines a name typed there.
  void into_the_name_box(const Typing& t) {
    const std::array<int, 4> g = grid_rect();
    ASSERT_TRUE(x().click({g[0] + 40, g[1] - 15}));
    ASSERT_TRUE(x().key("ctrl+a"));
    ASSERT_TRUE(enter(t));
    EXPECT_FALSE(painted_holding(t.text).is_null()) << "the name box did not paint " << t.text;
    ASSERT_TRUE(x().key("ctrl+a"));
    ASSERT_TRUE(x().key(t.name_keys));
    ASSERT_TRUE(x().key("Return"));
    auto defined = [&](const Json& d) {
      for (const Json& n : d["names"])
        if (n.value("name", "") == t.name) return true;
      return false;
    };
    const Json doc = wait_document(defined);
    EXPECT_TRUE(defined(doc)) << doc["names"].dump();
  }
  void into_a_dialog(const Typing& t, const char* chord, const char* dialog, const char* field) {
    ASSERT_TRUE(x().key(chord));
    const Json shown = wait_ui([&](const Json& a) { return a["result"]["dialog"].value("name", "") == dialog; });
    ASSERT_EQ(shown["result"]["dialog"].value("name", ""), dialog) << shown.dump();
    ASSERT_TRUE(enter(t));
    EXPECT_EQ(dialog_value(field, t.text)["values"][field], t.text);
    EXPECT_FALSE(painted_holding(t.text).is_null()) << dialog << " did not paint " << t.text;
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); });
  }
  void into_the_sheet_tab(const Typing& t, int sheet) {
    const std::string name = inspect_document()["sheets"][sheet].value("name", "");
    ASSERT_TRUE(x().click(centre_of(wait_settled(name)), 1, 2));
    ASSERT_TRUE(enter(t));
    EXPECT_FALSE(painted_holding(t.text).is_null()) << "the tab did not paint " << t.text;
    ASSERT_TRUE(x().key("Return"));
    const Json doc = wait_document([&](const Json& d) { return d["sheets"][sheet]["name"] == t.text; });
    EXPECT_EQ(doc["sheets"][sheet]["name"], t.text);
  }
};

TEST_F(LayoutTypingProcessTest, EveryTextBoxTakesWhatTheLayoutTypes) {
  ASSERT_TRUE(start_in({}));
  const UsLayoutOnExit restore{display()};
  run_command(app(), "home.insertSheet", Json::object());
  run_command(app(), "sheet.activate", {{"sheet", 0}});
  int row = 1;
  for (const Typing& t : {kGerman, kFrench}) {
    SCOPED_TRACE(t.layout);
    into_a_cell(t, "A" + std::to_string(row++));
    into_the_formula_bar(t, "A" + std::to_string(row++));
    into_the_name_box(t);
    into_a_dialog(t, "ctrl+g", "goTo", "reference");
    into_a_dialog(t, "ctrl+f", "find", "what");
    into_the_sheet_tab(t, &t == &kGerman ? 0 : 1);
  }
}

// The C locale's input method composes from Latin-1 alone; the program
// gives its input a UTF-8 character type of its own.
TEST_F(LayoutTypingProcessTest, TheCLocaleTypesTheSame) {
  ASSERT_TRUE(start_in({{"LANG", "C"}, {"LC_ALL", ""}, {"LC_CTYPE", ""}}));
  const UsLayoutOnExit restore{display()};
  int row = 1;
  for (const Typing& t : {kGerman, kFrench}) {
    SCOPED_TRACE(t.layout);
    into_a_cell(t, "A" + std::to_string(row++));
  }
}

}  // namespace layout_typing_test
}  // namespace tessary::testing

