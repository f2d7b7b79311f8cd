// Drop-down menus and the validation list driven by real keys: the arrows
// move a highlight a person sees, Enter picks what is under it, Escape
// closes one level, and the active cell under the menu never moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

// The rectangle where two screenshots differ; empty (bottom < top) when
// they are the same.
struct Band {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return bottom < top; }
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

Band differing(const painter::PixelImage& a, const painter::PixelImage& b) {
  Band band;
  if (a.width() != b.width() || a.height() != b.height()) return band;
  for (size_t y = 0; y < a.height(); ++y)
    for (size_t x = 0; x < a.width(); ++x) {
      const painter::PaintColor p = a.at(x, y), q = b.at(x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      band.left = std::min(band.left, int(x));
      band.right = std::max(band.right, int(x));
      band.top = std::min(band.top, int(y));
      band.bottom = std::max(band.bottom, int(y));
    }
  return band;
}

// The last run of `text` painted: a menu lies over the ribbon's labels.
std::optional<std::array<double, 4>> rect_of(const Json& texts, const std::string& text) {
  std::optional<std::array<double, 4>> found;
  for (const Json& t : texts)
    if (t.value("text", "") == text) found = t["rect"].get<std::array<double, 4>>();
  return found;
}

class MenuKeysProcessTest : public RealInputTest {
 protected:
  // C3 active with a value and a formula below it, the pointer away from
  // the ribbon and the grid's cells.
  void prepare() {
    run_command(app(), "cell.set", {{"cell", "C3"}, {"input", "7"}});
    run_command(app(), "cell.set", {{"cell", "C5"}, {"input", "=1+1"}});
    ASSERT_TRUE(x().click(cell_point("C3")));
    wait_document([](const Json& d) { return d["activeCell"] == "C3"; });
  }
  // Real keys, and what the window shows once their frames are drawn.
  std::optional<painter::PixelImage> after_keys(const std::string& keys, const std::string& shot) {
    if (!x().key(keys)) return std::nullopt;
    return settled_screenshot(shot);
  }
  std::string active_cell() { return inspect_document().value("activeCell", ""); }
  bool journal_has(const std::string& text) {
    return has_text(
        poll_until(app(), "engine.journal", Json::object(), [&](const Json& a) { return has_text(a, text); }),
        text);
  }
};

// Each menu the ribbon opens by its key tips, and the grid's own menu by a
// real right click: the keys walk to an entry, Enter runs it, and C3 stays
// the active cell.
TEST_F(MenuKeysProcessTest, EveryMenuPicksTheHighlightedEntryWithEnter) {
  ASSERT_TRUE(start());
  struct Case {
    const char* name;
    const char* open_keys;  // after Alt; empty: a right click on C3
    const char* walk;       // xdotool keys ending on the entry
    const char* journal;    // what the picked entry ran
    bool cleared;           // the entry cleared C3
    const char* entry;      // one the open menu paints
  } cases[] = {
      {"conditional formatting, into Color Scales", "h l", "Down Down Down Down Right", "colorScale", false,
       "Color Scales"},
      {"calculation options, key tips still on", "m x", "Down Down Down", "manual", false, "Manual"},
      {"the Format menu, key tips still on", "h o", "Down Down Down Down", "home.autofitColumnWidth", false,
       "AutoFit Column Width"},
      {"the cell menu", "", "Down Down Down Down Down Down Down", "", true, "Clear Contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (*c.open_keys) {
      ASSERT_TRUE(x().key("alt"));
      ASSERT_TRUE(x().key(c.open_keys));
    } else {
      ASSERT_TRUE(x().click(cell_point("C3"), 3));
    }
    ASSERT_TRUE(rect_of(settled_texts(), c.entry)) << "the menu is not open";
    ASSERT_TRUE(x().key(c.walk));
    wait_frame();
    EXPECT_EQ(active_cell(), "C3") << "the arrows moved the grid under the menu";
    ASSERT_TRUE(x().key("Return"));
    if (*c.journal) {
      EXPECT_TRUE(journal_has(c.journal)) << "Enter did not run the highlighted entry";
    }
    if (c.cleared) {
      const Json value = wait_cell("C3", [](const Json& v) { return v["value"].is_null(); })["value"];
      EXPECT_TRUE(value.is_null()) << value.dump();
    }
    EXPECT_EQ(active_cell(), "C3");
    EXPECT_EQ(cell("C5")["formula"], "=1+1");
  }
}

// The highlight is drawn: each Down paints one entry's row, one row lower
// than the last; Escape leaves the nested menu, a second closes the menu,
// and only then does Down move the active cell.
TEST_F(MenuKeysProcessTest, TheHighlightShowsAndEscapeClosesOneLevel) {
  ASSERT_TRUE(start());
  prepare();
  ASSERT_TRUE(x().key("alt"));
  const auto open = after_keys("h l", "menu-open.png");
  const auto first = after_keys("Down", "menu-first.png");
  const auto second = after_keys("Down", "menu-second.png");
  ASSERT_TRUE(open && first && second);
  const Band a = differing(*open, *first), b = differing(*open, *second);
  ASSERT_FALSE(a.empty()) << "Down drew no highlight";
  EXPECT_GE(a.width(), 150);
  EXPECT_LE(a.height(), 30) << "more than one entry's row changed";
  ASSERT_FALSE(b.empty());
  EXPECT_LE(b.height(), 30) << "the first entry kept its highlight";
  const Band c = differing(*first, *second);
  EXPECT_GT(c.bottom, a.bottom + 10) << "the second Down did not move the highlight down";

  const auto nested = after_keys("Right", "menu-nested.png");
  const auto back = after_keys("Escape", "menu-back.png");
  ASSERT_TRUE(nested && back);
  EXPECT_FALSE(differing(*second, *nested).empty()) << "Right opened nothing";
  EXPECT_FALSE(differing(*nested, *back).empty()) << "Escape left the nested menu open";
  EXPECT_EQ(active_cell(), "C3");
  const auto closed = after_keys("Escape", "menu-closed.png");
  ASSERT_TRUE(closed);
  EXPECT_FALSE(differing(*back, *closed).empty()) << "the second Escape left the menu open";
  EXPECT_EQ(active_cell(), "C3");
  EXPECT_FALSE(has_text(app().call("engine.journal"), "home.conditionalFormat"));
  // The key tips that opened the menu are still on at H L: two Escapes
  // step back through them, a third ends them.
  ASSERT_TRUE(x().key("Escape Escape Escape"));
  wait_frame();
  ASSERT_TRUE(x().key("Down"));
  wait_document([](const Json& d) { return d["activeCell"] == "C4"; });
  EXPECT_EQ(active_cell(), "C4") << "a closed menu keeps the keys";
}

// The letters of the key tips go on inside the menu: Alt H L D opens Data
// Bars with the keys in it, Down and Enter apply its second bar to the
// selection; Alt H L N opens New Rule. The active cell never moves.
TEST_F(MenuKeysProcessTest, KeyTipLettersReachTheMenusEntries) {
  ASSERT_TRUE(start());
  prepare();
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("h l d"));
  settled_texts();
  ASSERT_TRUE(x().key("Down Return"));
  EXPECT_TRUE(journal_has("#63BE7B")) << "the green bar, second in Data Bars, was not applied";
  EXPECT_EQ(active_cell(), "C3");
  EXPECT_EQ(cell("C5")["formula"], "=1+1");

  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("h l n"));
  const Json ui = wait_ui([](const Json& u) { return u.contains("dialog") && !u["dialog"].is_null(); });
  EXPECT_TRUE(has_text(ui, "New Formatting Rule")) << ui.dump();
  EXPECT_EQ(active_cell(), "C3");
}

// Whether `badge` is painted on the row of the entry whose label is `rect`,
// to the right of the label and within the menu's width.
bool badge_beside(const Json& texts, const std::string& badge, const std::array<double, 4>& label) {
  const double row = (label[1] + label[3]) / 2;
  return std::ranges::any_of(texts, [&](const Json& t) {
    if (t.value("text", "") != badge) return false;
    const auto r = t["rect"].get<std::array<double, 4>>();
    const double centre = (r[1] + r[3]) / 2;
    return std::abs(centre - row) < 6 && r[0] > label[2] && r[0] < label[0] + 300;
  });
}

// The key tips that lead into a menu open it with a badge beside each entry
// the keys reach, as painted; the badge's letter then runs that entry, or
// opens its dialog, and closes the menu, the active cell staying where it
// was.
TEST_F(MenuKeysProcessTest, AMenusKeyTipsShowBesideItsEntriesAndRunThem) {
  ASSERT_TRUE(start());
  struct Entry {
    const char* label;
    const char* badge;
  };
  struct Case {
    const char* keys;  // after Alt
    std::vector<Entry> entries;
    const char* letter;   // typed next
    const char* journal;  // what it ran, or
    const char* page;     // the page of the dialog it opened, or
    const char* dialog;   // the dialog it opened
  } cases[] = {
      {"h b",
       {{"Bottom Border", "O"},
        {"All Borders", "A"},
        {"Outside Borders", "S"},
        {"Thick Outside Borders", "T"},
        {"More Borders\xE2\x80\xA6", "M"}},
       "s",
       "outside",
       nullptr,
       nullptr},
      {"h s",
       {{"Sort A to Z", "S"},
        {"Sort Z to A", "O"},
        {"Custom Sort\xE2\x80\xA6", "U"},
        {"Filter", "F"},
        {"Clear", "C"}},
       "f",
       "data.filter",
       nullptr,
       nullptr},
      {"h e",
       {{"Clear All", "A"}, {"Clear Formats", "F"}, {"Clear Contents", "C"}},
       "f",
       "edit.clearFormats",
       nullptr,
       nullptr},
      {"h f d",
       {{"Find\xE2\x80\xA6", "F"},
        {"Replace\xE2\x80\xA6", "R"},
        {"Go To\xE2\x80\xA6", "G"},
        {"Go To Special\xE2\x80\xA6", "S"},
        {"Conditional Formatting", "C"}},
       "r",
       nullptr,
       "Replace",
       nullptr},
      {"a v",
       {{"Data Validation\xE2\x80\xA6", "V"}, {"Circle Invalid Data", "I"}},
       "v",
       nullptr,
       nullptr,
       "dataValidation"},
      {"p m", {{"Custom Margins\xE2\x80\xA6", "A"}}, "a", nullptr, nullptr, "pageSetup"},
      {"m x",
       {{"Automatic", "A"}, {"Automatic Except for Data Tables", "P"}, {"Manual", "M"}},
       "p",
       "automaticExceptTables",
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    prepare();
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key(c.keys));
    const Json texts = settled_texts();
    for (const Entry& e : c.entries) {
      SCOPED_TRACE(e.label);
      std::optional<std::array<double, 4>> label = rect_of(texts, e.label);
      ASSERT_TRUE(label) << "the menu is not open";
      EXPECT_TRUE(badge_beside(texts, e.badge, *label)) << "no badge " << e.badge << " beside the entry";
    }
    ASSERT_TRUE(x().key(c.letter));
    if (c.journal) {
      EXPECT_TRUE(journal_has(c.journal)) << "the badge's letter did not run its entry";
    }
    if (c.page) {
      const Json ui = wait_ui([](const Json& u) { return u["result"]["dialog"].is_object(); });
      EXPECT_EQ(ui["result"]["dialog"].value("tab", ""), c.page) << "the letter opened another page";
      ASSERT_TRUE(x().key("Escape"));
      wait_ui([](const Json& u) { return u["result"]["dialog"].is_null(); });
    }
    if (c.dialog) {
      const std::string name = c.dialog;
      const Json ui = wait_ui([&](const Json& u) { return u["result"]["dialog"].value("name", "") == name; });
      EXPECT_EQ(ui["result"]["dialog"].value("name", ""), name) << "the letter opened another dialog";
      ASSERT_TRUE(x().key("Escape"));
      wait_ui([](const Json& u) { return u["result"]["dialog"].is_null(); });
    }
    EXPECT_FALSE(rect_of(settled_texts(), c.entries.front().label)) << "the menu stayed open";
    EXPECT_EQ(active_cell(), "C3");
    EXPECT_EQ(cell("C5")["formula"], "=1+1");
  }
}

// The selecting entries of Find & Select, clicked in the menu its key tips
// opened, with one cell selected: each selects the cells it names, also
// empty cells past the used range (A1:C5 here) that hold a rule or a note.
TEST_F(MenuKeysProcessTest, FindAndSelectEntriesSelectTheirCells) {
  ASSERT_TRUE(start());
  prepare();
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "x"}});
  run_command(app(), "data.validation", {{"range", "G2:G4"}, {"type", "list"}, {"formula1", "a,b"}});
  run_command(app(), "home.conditionalFormat",
              {{"range", "F2:F3"}, {"rule", {{"type", "expression"}, {"formula", "TRUE"}}}});
  run_command(app(), "review.newNote", {{"cell", "J20"}, {"text", "later"}});
  const struct {
    const char* entry;
    const char* selection;
  } cases[] = {
      {"Formulas", "C5"},           {"Constants", "A1,C3"}, {"Conditional Formatting", "F2:F3"},
      {"Data Validation", "G2:G4"}, {"Notes", "J20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(x().click(cell_point("C3")));
    wait_document([](const Json& d) { return d["selection"] == "C3"; });
    ASSERT_TRUE(x().key("alt"));
    ASSERT_TRUE(x().key("h f d"));
    const std::optional<std::array<double, 4>> entry = rect_of(settled_texts(), c.entry);
    ASSERT_TRUE(entry) << "Alt H F D did not open Find & Select";
    ASSERT_TRUE(
        x().click(WindowPoint(int(((*entry)[0] + (*entry)[2]) / 2), int(((*entry)[1] + (*entry)[3]) / 2))));
    const Json doc = wait_document([&](const Json& d) { return d["selection"] == c.selection; });
    EXPECT_EQ(doc["selection"], std::string(c.selection));
    const Json message = inspect_ui()["message"];
    EXPECT_TRUE(message.is_null()) << message.dump();
  }
}

// Color Scales and Icon Sets are reached by letters too: Alt H L shows S
// and I beside them, S opens Color Scales with the keys in it, and Enter
// applies its first scale; Alt H L I and Enter its first icon set.
TEST_F(MenuKeysProcessTest, ColorScalesAndIconSetsOpenByTheirLetters) {
  ASSERT_TRUE(start());
  prepare();
  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("h l"));
  const Json texts = settled_texts();
  for (auto [label, badge] : {std::pair{"Color Scales", "S"}, std::pair{"Icon Sets", "I"}}) {
    std::optional<std::array<double, 4>> entry = rect_of(texts, label);
    ASSERT_TRUE(entry) << "the menu is not open";
    EXPECT_TRUE(badge_beside(texts, badge, *entry)) << "no badge " << badge << " beside " << label;
  }
  ASSERT_TRUE(x().key("s"));
  EXPECT_TRUE(rect_of(settled_texts(), "Green - Yellow - Red")) << "S did not open Color Scales";
  ASSERT_TRUE(x().key("Return"));
  EXPECT_TRUE(journal_has("colorScale")) << "Enter applied no colour scale";

  ASSERT_TRUE(x().key("alt"));
  ASSERT_TRUE(x().key("h l i"));
  settled_texts();
  ASSERT_TRUE(x().key("Return"));
  EXPECT_TRUE(journal_has("3Arrows")) << "Enter applied no icon set";
  EXPECT_EQ(active_cell(), "C3");
  EXPECT_EQ(cell("C5")["formula"], "=1+1");
}

// Escape on a menu the key tips opened goes back one key with it: the
// Home tab's badges show again and their keys work, and a second Escape
// leaves only the tabs' badges, so that F10 then leaves key tips as shown.
TEST_F(MenuKeysProcessTest, EscapeFromAKeyTipMenuGoesBackOneKey) {
  ASSERT_TRUE(start());
  prepare();
  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().key("h b"));
  ASSERT_TRUE(rect_of(settled_texts(), "All Borders")) << "H B did not open the Borders menu";
  ASSERT_TRUE(x().key("Escape"));
  Json texts = settled_texts();
  EXPECT_FALSE(rect_of(texts, "All Borders")) << "Escape left the menu open";
  EXPECT_TRUE(rect_of(texts, "FC")) << "the Home tab's badges did not come back";
  ASSERT_TRUE(x().key("1"));
  const Json bold = wait_cell("C3", [](const Json& c) { return has_text(c, "\"bold\":true"); });
  EXPECT_TRUE(has_text(bold, "\"bold\":true")) << "1 after Escape did not run Bold: " << bold.dump();

  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().key("h b"));
  ASSERT_TRUE(rect_of(settled_texts(), "All Borders")) << "H B did not open the Borders menu";
  ASSERT_TRUE(x().key("Escape Escape"));
  texts = settled_texts();
  EXPECT_TRUE(rect_of(texts, "JI")) << "the second Escape did not leave the tabs' badges";
  EXPECT_FALSE(rect_of(texts, "FC"));
  ASSERT_TRUE(x().key("F10"));
  EXPECT_FALSE(rect_of(settled_texts(), "JI")) << "F10 did not leave key tips";
  EXPECT_EQ(active_cell(), "C3");
}

// A window too narrow for the Home tab leaves its last groups out, and a
// badge is only drawn on a group in view: Right in key-tip mode brings the
// next group in with its badges, as the row's arrow does, and its keys run.
TEST_F(MenuKeysProcessTest, RightBringsALeftOutGroupInWithItsBadges) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(app().call("ui.resize", {{"width", 900}, {"height", 700}}).value("ok", false));
  wait_ui([](const Json& u) {
    return u.value("result", Json::object()).value("window", Json()) == Json::array({900.0, 700.0});
  });
  prepare();
  ASSERT_TRUE(x().key("F10"));
  ASSERT_TRUE(x().key("h"));
  Json texts = settled_texts();
  ASSERT_TRUE(rect_of(texts, "FC")) << "F10 H shows no Home badges";
  ASSERT_FALSE(rect_of(texts, "AN")) << "the Number group is in view at 900 px; the case shows nothing";
  ASSERT_TRUE(x().key("Right"));
  texts = settled_texts();
  const std::optional<std::array<double, 4>> accounting = rect_of(texts, "AN");
  ASSERT_TRUE(accounting) << "Right brought no badge of the Number group in";
  EXPECT_LT((*accounting)[2], 900) << "the badge lies outside the window";
  EXPECT_TRUE(rect_of(texts, "FC")) << "Right left key-tip mode";
  ASSERT_TRUE(x().key("a n"));
  EXPECT_TRUE(journal_has("home.accounting")) << "the badge's keys did not run Accounting";
  EXPECT_EQ(active_cell(), "C3");
}

// Alt+Down opens the list; Down moves its highlight (drawn), Enter puts the
// item into the cell and keeps it active, Escape closes a list untouched,
// and nothing typed afterwards lands in another cell.
TEST_F(MenuKeysProcessTest, TheValidationListTakesItsKeys) {
  ASSERT_TRUE(start());
  prepare();
  run_command(app(), "data.validation", {{"cell", "C3"}, {"type", "list"}, {"formula1", "Red,Green,Blue"}});
  const auto open = after_keys("alt+Down", "list-open.png");
  const auto highlighted = after_keys("Down Down", "list-green.png");
  ASSERT_TRUE(open && highlighted);
  const Band band = differing(*open, *highlighted);
  ASSERT_FALSE(band.empty()) << "no highlight drawn in the list";
  EXPECT_LE(band.height(), 24);
  EXPECT_EQ(active_cell(), "C3") << "Down moved the active cell under the list";
  ASSERT_TRUE(x().key("Return"));
  const Json picked = wait_cell("C3", [](const Json& v) { return v["value"] == "Green"; });
  EXPECT_EQ(picked["value"], "Green");
  EXPECT_EQ(active_cell(), "C3");

  ASSERT_TRUE(x().key("alt+Down"));
  ASSERT_TRUE(rect_of(settled_texts(), "Blue")) << "Alt+Down opened no list";
  ASSERT_TRUE(x().key("Down Escape"));
  EXPECT_FALSE(rect_of(settled_texts(), "Red")) << "Escape left the list open";
  EXPECT_EQ(cell("C3")["value"], "Green") << "Escape changed the cell";
  EXPECT_EQ(active_cell(), "C3");
  ASSERT_TRUE(x().type("Blue"));
  ASSERT_TRUE(x().key("Return"));
  wait_cell("C3", [](const Json& v) { return v["value"] == "Blue"; });
  EXPECT_EQ(cell("C3")["value"], "Blue");
  EXPECT_EQ(cell("C5")["formula"], "=1+1") << "typing overwrote another cell";
}

// The Home tab's font box lists the installed families after the built-in
// names, as Format Cells does: typing part of one into its filter finds it,
// and Enter gives the cell that font.
TEST_F(MenuKeysProcessTest, TheFontBoxFindsAnInstalledFamily) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "DejaVu Sans is not installed";
  ASSERT_TRUE(start());
  prepare();
  run_command(app(), "home.fontName", {{"name", "Arial"}});
  const Json box = wait_settled("Arial");
  ASSERT_FALSE(box.is_null()) << "the font box shows no name";
  ASSERT_TRUE(x().click(centre_of(box)));
  ASSERT_TRUE(rect_of(settled_texts(), "Calibri")) << "the click opened no list";
  ASSERT_TRUE(x().type("deja"));
  const Json texts = settled_texts();
  EXPECT_TRUE(rect_of(texts, "DejaVu Sans")) << texts.dump();
  EXPECT_FALSE(rect_of(texts, "Calibri")) << "the filter kept names without its letters";
  ASSERT_TRUE(x().key("Return"));
  const Json styled = wait_cell("C3", [](const Json& c) { return has_text(c, "DejaVu"); });
  EXPECT_TRUE(has_text(styled, "DejaVu")) << styled.dump();
  EXPECT_EQ(active_cell(), "C3");
}

}  // namespace
}  // namespace tessary::testing
