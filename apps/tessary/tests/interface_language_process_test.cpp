// The Spanish and German interfaces with real keys and clicks: a function
// typed in the cell editor takes its Spanish name, and the prompt for
// unsaved changes is asked and answered in the interface's language.

#include <gtest/gtest.h>

#include "engine/testing/execute_text.h"
#include "headless_interface.h"
#include "real_input_test.h"
#include "ui/ui_effects.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class InterfaceLanguageProcessTest : public RealInputTest {
 protected:
  void set_language(const char* code) {
    run_command(app(), "app.language.set", {{"language", code}});
    const Json set = poll_until(app(), "ui.set", Json::object(),
                                [&](const Json& a) { return a["result"]["language"] == code; });
    ASSERT_EQ(set["result"]["language"], code) << set.dump();
  }
};

TEST_F(InterfaceLanguageProcessTest, TypingAFunctionShowsItsSpanishName) {
  ASSERT_TRUE(start());
  set_language("es");
  ASSERT_TRUE(x().click(cell_point("B2")));
  ASSERT_TRUE(x().type("=sum("));
  Json editing = wait_ui([](const Json& a) {
    const Json& e = a["result"]["editor"];
    return e.is_object() && e["text"].get<std::string>().size() >= 6;
  })["result"]["editor"];
  ASSERT_TRUE(editing.is_object());
  EXPECT_EQ(editing["text"], "=SUMA(") << editing.dump();
  ASSERT_TRUE(x().type("1,2)"));
  ASSERT_TRUE(x().key("Return"));
  Json summed = wait_cell("B2", [](const Json& c) { return c["value"] == 3; });
  EXPECT_EQ(summed["value"], 3) << summed.dump();
}

// Ctrl+W on a changed workbook asks; the answer is clicked where the window
// draws the translated button.
TEST_F(InterfaceLanguageProcessTest, TheSaveChangesPromptSpeaksTheInterfacesLanguage) {
  struct Case {
    const char* code;
    desktop::Language language;
    const char* dont_save;
    const char* cancel;
  };
  const Case cases[] = {{"es", desktop::Language::es, "No guardar", "Cancelar"},
                        {"de", desktop::Language::de, "Nicht speichern", "Abbrechen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(start());
    set_language(c.code);
    ASSERT_TRUE(x().click(cell_point("A1")));
    ASSERT_TRUE(x().type("7"));
    ASSERT_TRUE(x().key("Return"));
    wait_cell("A1", [](const Json& v) { return v["value"] == 7; });
    ASSERT_TRUE(x().key("ctrl+w"));
    Json asked = wait_ui([](const Json& a) { return a["result"]["dialog"].is_object(); })["result"];
    ASSERT_EQ(asked["dialog"]["name"], "saveChanges") << asked.dump();

    const Json size = inspect_ui()["window"];
    HeadlessInterface layout(painter::Vec2{size[0].get<float>(), size[1].get<float>()});
    layout.state().ui.language = c.language;
    // The same prompt over this process's own changed workbook: the same layout.
    ASSERT_TRUE(engine::engine_execute_text(layout.state().engine, "cell.set", {{"cell", "A1"}, {"input", "7"}}));
    ui::open_dialog(layout.state(), "saveChanges", Json::object());
    // A new language sends the fonts through their stages again.
    for (int i = 0; i < 8; ++i) layout.frame();
    EXPECT_FALSE(layout.find("Don't Save")) << "the button is in English";
    EXPECT_TRUE(layout.find(c.cancel, tk::AccessRole::Button, false)) << "no translated Cancel";
    const std::optional<painter::Vec2> dont_save = layout.find(c.dont_save, tk::AccessRole::Button);
    ASSERT_TRUE(dont_save);
    ASSERT_TRUE(x().click(*dont_save));
    Json closed = wait_ui([](const Json& a) { return a["result"]["dialog"].is_null(); })["result"];
    EXPECT_TRUE(closed["dialog"].is_null()) << closed.dump();
    EXPECT_EQ(app().call("app.quit", {{"force", true}})["ok"], true);
    EXPECT_EQ(app().wait_exit(), 0);
  }
}

}  // namespace
}  // namespace tessary::testing
