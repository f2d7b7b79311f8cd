// What a person types on a German or a French keyboard, with the X
// server's own keys: letters of the layout, AltGr's, dead keys, and
// characters no key of the layout has, reach every kind of text box whole,
// in the model and as painted, also when the program starts in the C locale.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
// Characters only AltGr types, several on the keys of Ctrl's shortcuts: A
// (select all), C, X, Z (undo). Each must arrive as text and do nothing else.
#define ALTGR(key) "ISO_Level3_Shift+" key
constexpr Typing kPolishAltGr{"pl",
                              "Z a " ALTGR("z") " " ALTGR("o") " " ALTGR("l") " " ALTGR("c") " space g " ALTGR(
                                  "e") " " ALTGR("s") " l " ALTGR("a") " space j a " ALTGR("x") " " ALTGR("n"),
                              "", "Zażółć gęślą jaźń",
                              "Z a " ALTGR("z") " " ALTGR("o") " " ALTGR("l") " " ALTGR("c"), "Zażółć"};
constexpr Typing kFrenchAltGr{"fr",
                              "I l space d i t space " ALTGR("z") " space o u i space " ALTGR(
                                  "x") " comma space C " ALTGR("a") " s a r",
                              "", "Il dit « oui », Cæsar", "C " ALTGR("a") " s a r", "Cæsar"};
constexpr Typing kGermanAltGr{"de", ALTGR("q") " space " ALTGR("e"), "", "@ €", "G r odiaeresis ssharp e",
                              "Größe"};
#undef ALTGR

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
    return run_tool(display(), {"setxkbmap", t.layout}) == 0 && x().key(t.keys) &&
           (!*t.typed || x().type(t.typed, 200));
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
    // Until the chord's frame comes the window shows no dialog (null).
    auto shows_it = [&](const Json& a) {
      const Json& d = a["result"]["dialog"];
      return d.is_object() && d.value("name", "") == dialog;
    };
    const Json shown = wait_ui(shows_it);
    ASSERT_TRUE(shows_it(shown)) << shown.dump();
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
  // Where the objects' test clicks, learned once: each lookup waits.
  struct Places {
    WindowPoint outside, a1;
    int chart_left = 0;  // the chart stands from H2 on
    WindowPoint shapes[3];
  };
  Places learn_places() {
    Places p;
    p.outside = cell_point("A16");
    p.a1 = cell_point("A1");
    p.chart_left = cell_point("H1").x - 40;
    p.shapes[0] = cell_point("C10");
    p.shapes[1] = cell_point("F10");
    p.shapes[2] = cell_point("C16");
    return p;
  }
  // Typing into a chart's title or a shape selected by a click at `at`: the
  // object's editor shows it, and Enter puts it in the object.
  void into_an_object(const Typing& t, const Places& p, WindowPoint at) {
    ASSERT_TRUE(x().click(p.outside));
    wait_ui([](const Json& a) { return a["result"]["selectedObject"].is_null(); });
    ASSERT_TRUE(x().click(at));
    wait_ui([](const Json& a) { return !a["result"]["selectedObject"].is_null(); });
    ASSERT_TRUE(enter(t));
    const Json edit = wait_ui([&](const Json& a) {
      const Json& e = a["result"]["objectTextEdit"];
      return e.is_object() && e["text"] == t.text;
    })["result"]["objectTextEdit"];
    EXPECT_EQ(edit.is_object() ? edit["text"] : Json(), t.text) << edit.dump();
    EXPECT_FALSE(painted_holding(t.text).is_null()) << "the object's editor did not paint " << t.text;
    ASSERT_TRUE(x().key("Return"));
    wait_ui([](const Json& a) { return a["result"]["objectTextEdit"].is_null(); });
  }
  void into_the_chart_title(const Typing& t, const Places& p, const std::string& title) {
    // The cells and shapes left of the chart may show the same text.
    Json run;
    for (const Json& r : painted_texts())
      if (r["text"] == title && r["rect"][0].get<double>() > p.chart_left) run = r;
    ASSERT_FALSE(run.is_null()) << "the chart shows no " << title;
    into_an_object(t, p, centre_of(run));
    EXPECT_EQ(saved_sheet()["charts"][0]["title"], t.text);
  }
  void into_a_shape(const Typing& t, const Places& p, size_t shape) {
    into_an_object(t, p, p.shapes[shape]);
    EXPECT_EQ(saved_sheet()["shapes"][shape]["text"], t.text);
  }
  static std::string listed_value(const Typing& t) { return std::string("Frau ") + t.text; }
  // The filter's search box: its list then shows only the value that holds
  // what was typed.
  void into_the_filter_search(const Typing& t, const Places& p) {
    ASSERT_TRUE(x().click(p.a1));
    ASSERT_TRUE(x().key("alt+Down"));
    ASSERT_FALSE(wait_settled("Smith").is_null()) << "no filter list";
    ASSERT_TRUE(enter(t));
    const Json all = wait_settled("(Select All Search Results)");
    ASSERT_FALSE(all.is_null()) << "the search box took nothing";
    // The list's runs, in the drop-down's column below its search box; its
    // values are painted after its "(Select All Search Results)", over the
    // cells behind that may hold the same texts.
    const double left = all["rect"][0].get<double>() - 40, top = all["rect"][1].get<double>() - 60;
    std::vector<std::string> listed, values;
    for (const Json& run : painted_texts()) {
      const double x = run["rect"][0].get<double>(), y = run["rect"][1].get<double>();
      if (!(x > left && x < left + 80 && y > top && y < top + 300)) continue;
      listed.push_back(run["text"]);
      if (!values.empty() || run["text"] == "(Select All Search Results)") values.push_back(run["text"]);
    }
    EXPECT_EQ(std::count(listed.begin(), listed.end(), t.text), 1) << "the search box";
    EXPECT_EQ(std::count(values.begin(), values.end(), listed_value(t)), 1) << "the value found";
    EXPECT_EQ(std::count(values.begin(), values.end(), "Smith"), 0) << "the search did not narrow the list";
    ASSERT_TRUE(x().key("Escape"));
    wait_ui([](const Json&) { return true; });
  }
  // Each typing into a chart's title, a shape of its own and the filter's
  // search box, over rows of their values under a filter (Smith's above
  // the drop-down's list, which paints over the others' cells).
  void into_every_object(std::initializer_list<Typing> typings) {
    Json rows = Json::array({Json::array({"Who", "Amount"}), Json::array({"Smith", 20})});
    for (const Typing& t : typings) rows.push_back(Json::array({listed_value(t), 10}));
    const std::string range = "A1:B" + std::to_string(rows.size());
    run_command(app(), "range.setValues", {{"range", "A1"}, {"values", rows}});
    run_command(app(), "data.filter", {{"range", range}});
    run_command(app(), "insert.chart",
                {{"range", range}, {"at", "H2"}, {"width", 420}, {"height", 260}, {"title", "Sales"}});
    const char* shape_cells[] = {"B8", "E8", "B14"};
    for (size_t i = 0; i < typings.size() && i < std::size(shape_cells); ++i)
      run_command(app(), "insert.shape", {{"kind", "rectangle"}, {"at", shape_cells[i]}});
    const Places places = learn_places();
    std::string title = "Sales";
    size_t shape = 0;
    for (const Typing& t : typings) {
      SCOPED_TRACE(t.layout);
      into_the_chart_title(t, places, title);
      title = t.text;
      into_a_shape(t, places, shape++);
      into_the_filter_search(t, places);
    }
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

TEST_F(LayoutTypingProcessTest, TitlesShapesAndTheFilterSearchTakeWhatTheLayoutTypes) {
  ASSERT_TRUE(start_in({}));
  const UsLayoutOnExit restore{display()};
  into_every_object({kGerman, kFrench});
}

// AltGr is Alt to the window, and on some layouts Ctrl+Alt: what it types
// is text in every kind of box, never also a shortcut of the letter's key.
class AltGrTypingProcessTest : public LayoutTypingProcessTest {
 protected:
  static constexpr Typing kTypings[] = {kPolishAltGr, kFrenchAltGr, kGermanAltGr};
};
// Two suites, each within a suite's time.
class AltGrFieldsProcessTest : public AltGrTypingProcessTest {};
class AltGrObjectsProcessTest : public AltGrTypingProcessTest {};

TEST_F(AltGrFieldsProcessTest, FieldsDialogsAndTabsTakeItAsText) {
  ASSERT_TRUE(start_in({}));
  const UsLayoutOnExit restore{display()};
  // The tabs are renamed on new sheets, whose cells show none of the texts;
  // a sheet is inserted before the active one.
  for (size_t i = 0; i < std::size(kTypings); ++i) run_command(app(), "home.insertSheet", Json::object());
  int row = 1, sheet = 0;
  for (const Typing& t : kTypings) {
    SCOPED_TRACE(t.layout);
    into_a_cell(t, "A" + std::to_string(row++));
    into_the_formula_bar(t, "A" + std::to_string(row++));
    into_the_name_box(t);
    into_a_dialog(t, "ctrl+f", "find", "what");
    into_a_dialog(t, "shift+F2", "note", "text");
    into_the_sheet_tab(t, sheet++);
  }
}

// AutoComplete offers a value of the column above for what is typed, in
// any case of any script's letters, and Enter stores the value offered.
TEST_F(LayoutTypingProcessTest, EnterStoresTheValueAutoCompleteOffers) {
  ASSERT_TRUE(start_in({}));
  const UsLayoutOnExit restore{display()};
  run_command(app(), "range.setValues",
              {{"range", "A1"}, {"values", Json::array({Json::array({"Ärger"}), Json::array({"Éclair"})})}});
  ASSERT_EQ(run_tool(display(), {"setxkbmap", "de"}), 0);
  ASSERT_TRUE(x().click(cell_point("A3")));
  ASSERT_TRUE(x().key("adiaeresis r"));
  EXPECT_FALSE(painted_holding("Ärger").is_null()) << "the editor offered no Ärger";
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("A3", [](const Json& c) { return c["value"] == "Ärger"; })["value"], "Ärger");
  ASSERT_EQ(run_tool(display(), {"setxkbmap", "fr"}), 0);
  ASSERT_TRUE(x().click(cell_point("A4")));
  ASSERT_TRUE(x().key("eacute c"));
  ASSERT_TRUE(x().key("Return"));
  EXPECT_EQ(wait_cell("A4", [](const Json& c) { return c["value"] == "Éclair"; })["value"], "Éclair");
}

TEST_F(AltGrObjectsProcessTest, TitlesShapesAndTheFilterSearchTakeItAsText) {
  ASSERT_TRUE(start_in({}));
  const UsLayoutOnExit restore{display()};
  into_every_object({kPolishAltGr, kFrenchAltGr, kGermanAltGr});
}

// The C locale's input method composes from Latin-1 alone, and a locale
// that is not installed leaves the C one; the program gives its input a
// UTF-8 character type of its own.
class LocaleTypingProcessTest : public LayoutTypingProcessTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocaleTypingProcessTest, TypesTheSame) {
  ASSERT_TRUE(start_in({{"LANG", GetParam()}, {"LC_ALL", ""}, {"LC_CTYPE", ""}}));
  const UsLayoutOnExit restore{display()};
  int row = 1;
  for (const Typing& t : {kGerman, kFrench}) {
    SCOPED_TRACE(t.layout);
    into_a_cell(t, "A" + std::to_string(row++));
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTypingProcessTest, ::testing::Values("C", "xx_YY.UTF-8"));

// A program's first start on a French or German desktop: a home that holds
// nothing yet, the region's own locale installed (built here, as a desktop
// has it) and named by LANG, with and without LC_ALL, and the layout set
// before the program starts. Dead keys compose from the first key on.
struct FirstStart {
  const char* locale;
  bool all;  // LC_ALL names it too
};

class FirstStartTypingProcessTest : public LayoutTypingProcessTest,
                                    public ::testing::WithParamInterface<FirstStart> {
 protected:
  // The desktops' locales, compiled once for the suite; empty when they
  // cannot be built.
  static void SetUpTestSuite() {
    LayoutTypingProcessTest::SetUpTestSuite();
    locales_ = std::filesystem::temp_directory_path() / ("tessary-locales-" + std::to_string(::getpid()));
    std::filesystem::create_directories(locales_);
    for (const char* name : {"fr_FR", "de_DE"}) {
      const std::string command = "localedef -i " + std::string(name) + " -f UTF-8 '" +
                                  (locales_ / name).string() + ".UTF-8' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) {
        std::filesystem::remove_all(locales_);
        locales_.clear();
        return;
      }
    }
  }
  static void TearDownTestSuite() {
    if (!locales_.empty()) std::filesystem::remove_all(locales_);
    LayoutTypingProcessTest::TearDownTestSuite();
  }
  static inline std::filesystem::path locales_;
};

// "^" then "e", "¨" then "i" on the French layout; "´" then "s" on the
// German one, which only a UTF-8 input method composes.
constexpr Typing kFrenchDeadKeys{
    "fr", "n a dead_diaeresis i f space dead_circumflex e t r e", " côté", "naïf être côté", "", ""};

TEST_P(FirstStartTypingProcessTest, DeadKeysComposeFromTheFirstStart) {
  if (!tool_present("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  if (locales_.empty()) GTEST_SKIP() << "localedef cannot build the desktop's locales";
  const FirstStart& p = GetParam();
  const bool french = std::string_view(p.locale).starts_with("fr");
  const Typing& t = french ? kFrenchDeadKeys : kGerman;
  const UsLayoutOnExit restore{display()};
  ASSERT_EQ(run_tool(display(), {"setxkbmap", t.layout}), 0);
  ASSERT_TRUE(start_in({{"LOCPATH", locales_.string()},
                        {"LANG", p.locale},
                        {"LC_ALL", p.all ? p.locale : ""},
                        {"LC_CTYPE", ""}}));
  into_a_cell(t, "A1");
}

INSTANTIATE_TEST_SUITE_P(Desktops, FirstStartTypingProcessTest,
                         ::testing::Values(FirstStart{"fr_FR.UTF-8", false}, FirstStart{"fr_FR.UTF-8", true},
                                           FirstStart{"de_DE.UTF-8", false},
                                           FirstStart{"de_DE.UTF-8", true}));

}  // namespace layout_typing_test
}  // namespace tessary::testing

