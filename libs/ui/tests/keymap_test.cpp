// The grid's chord table, the Ctrl shortcut table and today's date text.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

#include "core/local_clock.h"
#include "engine/catalogue.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/workbook.h"
#include "ui/command_routing.h"
#include "ui/dialogs/catalogue.h"
#include "ui/grid/editor.h"
#include "ui/keymap/handle_keys.h"
#include "ui/keymap/key_to_command.h"
#include "ui/keymap/shortcut_command.h"
#include "ui/keymap/shortcut_table.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/panel_views.h"

namespace ui {
namespace {

using Key = tk::Key;
using Kind = KeyAction::Kind;
using Json = nlohmann::json;

// Modifiers as Linux reports them: Ctrl sets the command modifier too.
tk::Modifiers mods(bool ctrl, bool alt, bool shift) { return {alt, ctrl, shift, false, ctrl}; }
// These fill the slots of mods(ctrl, alt, shift), so mods(Cm, No, Sm) is Ctrl+Shift. All three are
// plain true: the slot decides which modifier is set, not the constant's name.
constexpr bool Cm = true, Am = true, Sm = true, No = false;

// The trailing 0 is the zoom step. Rows that expect Kind::Zoom spell out the whole KeyAction
// instead, with 10 or -10 there.
KeyAction cmd(std::string_view id, std::string_view params = {}) { return {Kind::Command, id, params, 0}; }
KeyAction dlg(std::string_view id, std::string_view params = {}) { return {Kind::Dialog, id, params, 0}; }
// For kinds that carry neither an id nor parameters, such as InsertTime or ContextMenu.
KeyAction act(Kind kind) { return {kind, {}, {}, 0}; }

// A row with nullopt pins that the chord table leaves the chord alone, so that the shortcut table
// or the grid can still see it. Ctrl+V is such a row, while Ctrl+Alt+V opens Paste Special.
TEST(KeyToCommand, ChordTable) {
  struct Case {
    // Serves only as the failure label; the key and modifiers beside it are what gets tested.
    const char* chord;
    Key key;
    tk::Modifiers mods;
    std::optional<KeyAction> action;
  } cases[] = {
      {"Ctrl+;", Key::Semicolon, mods(Cm, No, No), std::nullopt},  // the shortcut table enters the date
      {"Ctrl+Shift+;", Key::Semicolon, mods(Cm, No, Sm), act(Kind::InsertTime)},
      {"Ctrl+Shift+1", Key::Num1, mods(Cm, No, Sm), cmd("home.numberFormat", R"({"code":"#,##0.00"})")},
      {"Ctrl+1", Key::Num1, mods(Cm, No, No), std::nullopt},
      {"Ctrl+2", Key::Num2, mods(Cm, No, No), cmd("home.bold")},
      {"Ctrl+Shift+4", Key::Num4, mods(Cm, No, Sm),
       cmd("home.numberFormat", R"~({"code":"$#,##0.00_);($#,##0.00)"})~")},
      {"Ctrl+5", Key::Num5, mods(Cm, No, No), cmd("home.strikethrough")},
      {"Ctrl+Shift+5", Key::Num5, mods(Cm, No, Sm), cmd("home.numberFormat", R"({"code":"0%"})")},
      {"Ctrl+Shift+7", Key::Num7, mods(Cm, No, Sm), cmd("home.borders", R"({"preset":"outside"})")},
      {"Ctrl+Shift+Minus", Key::Minus, mods(Cm, No, Sm), cmd("home.borders", R"({"preset":"none"})")},
      {"Ctrl+Minus", Key::Minus, mods(Cm, No, No), std::nullopt},
      {"Ctrl+9", Key::Num9, mods(Cm, No, No), std::nullopt},
      {"Ctrl+E", Key::E, mods(Cm, No, No), std::nullopt},
      {"Ctrl+Alt+=", Key::Equals, mods(Cm, Am, No), KeyAction{Kind::Zoom, {}, {}, 10}},
      {"Ctrl+Alt+Plus", Key::Plus, mods(Cm, Am, Sm), KeyAction{Kind::Zoom, {}, {}, 10}},
      {"Ctrl+Alt+Minus", Key::Minus, mods(Cm, Am, No), KeyAction{Kind::Zoom, {}, {}, -10}},
      {"Alt+=", Key::Equals, mods(No, Am, No), cmd("formulas.autoSum")},
      {"Alt+Shift+=", Key::Equals, mods(No, Am, Sm), std::nullopt},
      {"Alt+PageDown", Key::PageDown, mods(No, Am, No), act(Kind::ScreenRight)},
      {"Alt+Shift+PageDown", Key::PageDown, mods(No, Am, Sm), act(Kind::ScreenRight)},
      {"Alt+PageUp", Key::PageUp, mods(No, Am, No), act(Kind::ScreenLeft)},
      {"Ctrl+Alt+PageUp", Key::PageUp, mods(Cm, Am, No), std::nullopt},
      {"Ctrl+Shift+End", Key::End, mods(Cm, No, Sm), act(Kind::ExtendToLastCell)},
      {"Ctrl+Shift+Home", Key::Home, mods(Cm, No, Sm), act(Kind::ExtendToSheetStart)},
      {"Ctrl+Home", Key::Home, mods(Cm, No, No), std::nullopt},
      {"Shift+Home", Key::Home, mods(No, No, Sm), act(Kind::ExtendToRowStart)},
      {"Ctrl+'", Key::Quote, mods(Cm, No, No), act(Kind::FormulaFromAbove)},
      {"Ctrl+Shift+'", Key::Quote, mods(Cm, No, Sm), act(Kind::ValueFromAbove)},
      {"Ctrl+Shift+`", Key::Backtick, mods(Cm, No, Sm), cmd("home.numberFormat", R"({"format":"General"})")},
      {"Alt+Down", Key::ArrowDown, mods(No, Am, No), act(Kind::CellDropdown)},
      {"Ctrl+Alt+Down", Key::ArrowDown, mods(Cm, Am, No), std::nullopt},
      {"Alt+Left", Key::ArrowLeft, mods(No, Am, No), std::nullopt},
      {"Alt+Shift+Left", Key::ArrowLeft, mods(No, Am, Sm), cmd("data.ungroup")},
      {"Alt+Shift+Right", Key::ArrowRight, mods(No, Am, Sm), cmd("data.group")},
      {"Ctrl+Space", Key::Space, mods(Cm, No, No), cmd("selection.column")},
      {"Shift+Space", Key::Space, mods(No, No, Sm), cmd("selection.row")},
      {"Ctrl+Shift+Space", Key::Space, mods(Cm, No, Sm), cmd("edit.selectAll")},
      {"Space", Key::Space, mods(No, No, No), std::nullopt},
      {"Ctrl+L", Key::L, mods(Cm, No, No), cmd("insert.table")},
      {"Ctrl+Shift+L", Key::L, mods(Cm, No, Sm), cmd("data.filter")},
      {"Ctrl+Shift+F", Key::F, mods(Cm, No, Sm), dlg("formatCells", R"({"tab":"Font"})")},
      {"Ctrl+Shift+G", Key::G, mods(Cm, No, Sm), dlg("statistics")},
      {"Ctrl+Shift+R", Key::R, mods(Cm, No, Sm), std::nullopt},
      {"Ctrl+P", Key::P, mods(Cm, No, No), cmd("file.print")},
      {"Ctrl+Shift+P", Key::P, mods(Cm, No, Sm), std::nullopt},
      {"Ctrl+Alt+V", Key::V, mods(Cm, Am, No), dlg("pasteSpecial")},
      {"Ctrl+V", Key::V, mods(Cm, No, No), std::nullopt},
      {"Alt+F1", Key::F1, mods(No, Am, No), cmd("insert.chart")},
      {"Alt+Shift+F1", Key::F1, mods(No, Am, Sm), cmd("home.insertSheet")},
      {"Ctrl+F1", Key::F1, mods(Cm, No, No), cmd("view.collapseRibbon")},
      {"Ctrl+F2", Key::F2, mods(Cm, No, No), std::nullopt},
      {"Ctrl+Shift+F2", Key::F2, mods(Cm, No, Sm), dlg("comment", R"({"threaded":true})")},
      {"Shift+F2", Key::F2, mods(No, No, Sm), dlg("comment", R"({"threaded":false})")},
      {"Ctrl+F3", Key::F3, mods(Cm, No, No), dlg("nameManager")},
      {"Ctrl+Shift+F3", Key::F3, mods(Cm, No, Sm), cmd("formulas.createFromSelection")},
      {"Shift+F3", Key::F3, mods(No, No, Sm), dlg("insertFunction")},
      {"Ctrl+F4", Key::F4, mods(Cm, No, No), cmd("file.close")},  // without `force`
      {"F5", Key::F5, mods(No, No, No), dlg("goTo")},
      {"Shift+F5", Key::F5, mods(No, No, Sm), dlg("find")},
      {"F7", Key::F7, mods(No, No, No), dlg("spelling")},
      {"Ctrl+Alt+F9", Key::F9, mods(Cm, Am, No), cmd("formulas.calculateNow")},
      {"F9", Key::F9, mods(No, No, No), std::nullopt},  // the grid's own
      {"Alt+F10", Key::F10, mods(No, Am, No), std::nullopt},
      {"Alt+Shift+F10", Key::F10, mods(No, Am, Sm), dlg("errorChecking")},
      {"Shift+F10", Key::F10, mods(No, No, Sm), act(Kind::ContextMenu)},
      {"Shift+F11", Key::F11, mods(No, No, Sm), cmd("home.insertSheet")},
      {"F12", Key::F12, mods(No, No, No), cmd("file.saveAs")},
      {"Shift+F12", Key::F12, mods(No, No, Sm), std::nullopt},
      {"Escape", Key::Escape, mods(No, No, No), std::nullopt},
      {"Ctrl+Enter", Key::Enter, mods(Cm, No, No), std::nullopt},
      {"F13", Key::F13, mods(No, No, No), std::nullopt},
  };
  // No physical key is given, so the logical key in the row decides the chord.
  for (const Case& c : cases) EXPECT_EQ(key_to_command(c.key, std::nullopt, c.mods), c.action) << c.chord;
}

// The logical key comes first and the physical one second. Where the two disagree, a navigation
// key wins by its meaning and other keys go by their place.
TEST(KeyToCommand, LettersGoByPositionNavigationByMeaning) {
  // A Cyrillic layout: the key at L's place types a letter with no key name.
  EXPECT_EQ(key_to_command(Key::Semicolon, Key::L, mods(Cm, No, Sm)), cmd("data.filter"));
  // The keypad's 8 as Up still moves by meaning.
  EXPECT_EQ(chord_key(Key::ArrowUp, Key::Num8), Key::ArrowUp);
  // The keypad's 1 acting as End stays End.
  EXPECT_EQ(chord_key(Key::End, Key::Num1), Key::End);
  // The same rule through the whole lookup: had the place won, Ctrl+Shift+1 would have answered
  // with the "#,##0.00" number format instead of extending to the last cell.
  EXPECT_EQ(key_to_command(Key::End, Key::Num1, mods(Cm, No, Sm)), act(Kind::ExtendToLastCell));
  // AZERTY: the key labelled "&" types 1 with Shift; by position it is 1.
  EXPECT_EQ(chord_key(Key::Num1, Key::Num1), Key::Num1);
  // By meaning this would be Ctrl+', which copies the formula from above; by place it is Ctrl+2,
  // which is bold.
  EXPECT_EQ(key_to_command(Key::Quote, Key::Num2, mods(Cm, No, No)), cmd("home.bold"));
  // Without a physical key the logical one is used.
  EXPECT_EQ(chord_key(Key::L, std::nullopt), Key::L);
}

// Unlike the chord table, this lookup gets the logical key and no physical one, so letters follow
// the layout.
TEST(ShortcutTable, KeysWithAndWithoutShift) {
  using E = ShortcutEntry;
  // Builds the expected entry for a command without parameters; the rows for PrintJob and
  // DateEntry write theirs out, as they have no id.
  auto c = [](std::string_view id) { return E{E::Kind::Command, id, {}}; };
  auto d = [](std::string_view id, std::string_view p = {}) { return E{E::Kind::Dialog, id, p}; };
  struct Case {
    const char* chord;
    Key key;
    // The one modifier shortcut_entry takes. Ctrl is implied, so a caller has to check for it
    // before asking.
    bool shift;
    std::optional<E> entry;
  } cases[] = {
      {"Ctrl+Z", Key::Z, false, c("edit.undo")},
      {"Ctrl+Shift+Z", Key::Z, true, c("edit.redo")},
      {"Ctrl+Y", Key::Y, false, c("edit.redo")},
      {"Ctrl+S", Key::S, false, c("file.save")},
      {"Ctrl+Shift+S", Key::S, true, c("file.saveAs")},
      {"Ctrl+=", Key::Equals, false, std::nullopt},
      {"Ctrl+Shift+=", Key::Equals, true, d("insertCells")},
      {"Ctrl+Shift+Plus", Key::Plus, true, d("insertCells")},
      {"Ctrl+-", Key::Minus, false, d("deleteCells")},
      {"Ctrl+F", Key::F, false, d("find")},
      {"Ctrl+Shift+F", Key::F, true, c("data.filter")},
      {"Ctrl+H", Key::H, false, d("find", R"({"replace":true})")},
      {"Ctrl+Shift+H", Key::H, true, d("find", R"({"replace":true})")},
      {"Ctrl+P", Key::P, false, E{E::Kind::PrintJob, {}, {}}},
      {"Ctrl+;", Key::Semicolon, false, E{E::Kind::DateEntry, {}, {}}},
      {"Ctrl+A", Key::A, false, c("edit.selectAll")},  // by the layout's letter: AZERTY's A too
      {"Ctrl+T", Key::T, false, c("insert.table")},
      {"Ctrl+Shift+T", Key::T, true, c("formulas.autoSum")},
      {"Ctrl+0", Key::Num0, false, c("home.hideColumns")},
      {"Ctrl+Shift+0", Key::Num0, true, c("home.unhideColumns")},
      {"Ctrl+W", Key::W, false, c("file.close")},  // without `force`: a changed document asks
      {"Ctrl+C", Key::C, false, std::nullopt},
      {"Ctrl+V", Key::V, false, std::nullopt},
      {"Ctrl+L", Key::L, false, std::nullopt},
      {"Ctrl+5", Key::Num5, false, std::nullopt},
      {"Ctrl+.", Key::Period, false, std::nullopt},
      {"Ctrl+F4", Key::F4, false, std::nullopt},
  };
  // Plain equality on the optional covers both directions: an entry that should be missing fails
  // as surely as one with the wrong id.
  for (const Case& k : cases) EXPECT_EQ(shortcut_entry(k.key, k.shift), k.entry) << k.chord;
}

// A catalogue shortcut as a Linux chord: Cmd is Ctrl, and a shifted
// character names its US key.
std::optional<std::pair<Key, tk::Modifiers>> linux_chord(std::string_view text) {
  // Eats modifier names from the front until no separator is left; what remains is the key.
  // "Cmd+Shift+L" sets ctrl, then shift, and leaves "L".
  bool ctrl = false, alt = false, shift = false;
  while (true) {
    // Searching from index 1 keeps a plus sign that is itself the key: "Ctrl++" loses "Ctrl+", and
    // the remaining "+" has no separator after its first character.
    size_t plus = text.find('+', 1);
    if (plus == std::string_view::npos) break;
    std::string_view mod = text.substr(0, plus);
    // Both names fold into one flag, so "Ctrl+Cmd+V" comes out as plain Ctrl+V. That is why such
    // macOS forms need exceptions in the tests below.
    if (mod == "Cmd" || mod == "Ctrl")
      ctrl = true;
    else if (mod == "Alt")
      alt = true;
    else if (mod == "Shift")
      shift = true;
    else
      return std::nullopt;
    // Drops the modifier together with its plus sign, so the next round starts at the following
    // name.
    text.remove_prefix(plus + 1);
  }
  // Translates the key name alone. A ">" gives Period but does not set Shift; the text has to name
  // Shift itself.
  static const std::map<std::string_view, Key> kShifted = {{">", Key::Period},
                                                           {"<", Key::Comma},
                                                           {"%", Key::Num5},
                                                           {"Right", Key::ArrowRight},
                                                           {"Left", Key::ArrowLeft}};
  std::optional<Key> key;
  // The map goes first, and the toolkit's own key names are the fallback for everything it doesn't
  // list.
  if (auto it = kShifted.find(text); it != kShifted.end())
    key = it->second;
  else
    key = tk::key_from_name(text);
  // An unknown key name, like an unknown modifier, yields nullopt, which the callers turn into a
  // test failure rather than skipping the shortcut.
  if (!key) return std::nullopt;
  // Going through mods sets the command modifier along with Ctrl, as the lookups would get it from
  // a Linux window.
  return std::pair{*key, mods(ctrl, alt, shift)};
}

// The command a dialog runs when confirmed.
std::string_view command_of_dialog(std::string_view id, std::string_view params) {
  // Parsing an empty string would throw, so absent parameters become an empty object, from which
  // the defaults below can be read.
  Json p = params.empty() ? Json::object() : Json::parse(params);
  // Holds the dialogs that stand for one command whatever their parameters; find and comment each
  // stand for two and are decided below.
  static const std::map<std::string_view, std::string_view> kRuns = {
      {"formatCells", "home.formatCells"},
      {"goTo", "edit.goTo"},
      {"insertLink", "insert.link"},
      {"nameManager", "formulas.nameManager"},
      {"insertFunction", "formulas.insertFunction"},
      {"spelling", "review.spelling"},
      {"pasteSpecial", "edit.pasteSpecial"},
      {"insertCells", "home.insertCells"},
      {"deleteCells", "home.deleteCells"}};
  // A missing "replace" counts as false: Ctrl+F's bare find gives edit.find, while Ctrl+H's
  // {"replace":true} gives edit.replace.
  if (id == "find") return p.value("replace", false) ? "edit.replace" : "edit.find";
  if (id == "comment") return p.value("threaded", false) ? "review.newComment" : "review.newNote";
  auto it = kRuns.find(id);
  // A dialog without a known command gives an empty view, which matches no command id, so the
  // shortcut that opened it is reported as unreached.
  return it == kRuns.end() ? std::string_view() : it->second;
}

// Follows each catalogue shortcut through the same two tables a key press meets and compares the
// id at the end with the command that advertises it. Adding a shortcut to the catalogue without
// wiring its chord fails here.
TEST(KeyboardShortcuts, EveryCatalogueShortcutReachesItsCommandOrIsAKnownDifference) {
  // Chords this build takes elsewhere or on purpose otherwise, with why.
  const std::map<std::string_view, std::string_view> kDifferences = {
      {"home.deleteRows", "Ctrl+Minus opens Delete Cells"},
      {"home.insertRows", "Ctrl+Shift+= opens Insert Cells"},
      {"home.strikethrough", "strikethrough is Ctrl+5, not Ctrl+Shift+X"},
      {"home.percent", "Ctrl+Shift+5 formats \"0%\""},
      {"home.increaseIndent", "the indent chords act as Tab"},
      {"home.decreaseIndent", "the indent chords act as Tab"},
      {"data.refreshAll", "Ctrl+Alt+F5 is the X server's console switch"},
      {"home.alignCenter", "Cmd+E is a macOS form"},
      {"home.alignLeft", "Cmd+L is a macOS form"},
      {"edit.pasteSpecial", "Ctrl+Cmd+V is a macOS form"},
  };
  // The grid keeps these keys for itself, and copy, cut and paste arrive as
  // the toolkit's clipboard events.
  const std::set<std::string_view> kGridKeys = {
      "range.fill",          "edit.clearClipboard",   "edit.clearContents", "sheet.next", "sheet.previous",
      "cell.toggleCheckbox", "formulas.calculateNow", "edit.beginEdit",     "edit.copy",  "edit.cut",
      "edit.paste"};
  // Maps the id to its shortcut text, though the comparison at the end uses the ids alone.
  std::map<std::string_view, std::string_view> unreached;
  size_t checked = 0;
  for (const engine::CommandSpec& spec : engine::command_catalogue()) {
    // Skipped commands don't count towards the minimum checked below.
    if (!spec.has_shortcut() || kGridKeys.contains(spec.id)) continue;
    std::optional<std::pair<Key, tk::Modifiers>> chord = linux_chord(spec.shortcut);
    ASSERT_TRUE(chord) << spec.shortcut;
    auto [key, m] = *chord;
    // Stays empty when neither table answers, or when the answer is neither a command nor a
    // dialog, so both cases end up as unreached.
    std::string_view reached;
    // The same key is passed as logical and physical, which describes a US layout. This table is
    // asked first and hides the other: Ctrl+Shift+F opens Format Cells here, although the shortcut
    // table has data.filter for it.
    if (std::optional<KeyAction> a = key_to_command(key, key, m)) {
      if (a->kind == Kind::Command) reached = a->id;
      if (a->kind == Kind::Dialog) reached = command_of_dialog(a->id, a->params);
    } else if (m.ctrl) {
      // Asked only when the chord table stayed silent, as it does for Ctrl+V or Ctrl+F2.
      if (std::optional<ShortcutEntry> e = shortcut_entry(key, m.shift)) {
        if (e->kind == ShortcutEntry::Kind::Command) reached = e->id;
        if (e->kind == ShortcutEntry::Kind::Dialog) reached = command_of_dialog(e->id, e->params);
      }
    }
    ++checked;
    if (reached != spec.id) unreached[spec.id] = spec.shortcut;
  }
  // A catalogue that lost most of its shortcuts could otherwise still pass, because only the
  // unreached ids are compared.
  EXPECT_GT(checked, 40u);
  std::set<std::string_view> got, expected;
  for (auto& [id, chord] : unreached) got.insert(id);
  for (auto& [id, why] : kDifferences) expected.insert(id);
  // Equality works both ways. A newly unreachable shortcut fails, and so does an entry in
  // kDifferences whose command has become reachable, so the list can't go stale.
  EXPECT_EQ(got, expected);
}

// A tooltip's shortcut ("⌘⇧L", "⇧F3", "Alt+F8") in the catalogue's words.
std::string catalogue_words(std::string_view shown) {
  // Turns "⌘⇧L" into "Cmd+Shift+L", the form linux_chord reads. "Alt+F8" starts with none of the
  // symbols and passes through unchanged.
  std::string words;
  // Symbols are stripped in one pass in this order, so a shortcut has to be written ⌘, ⌃, ⇧. With
  // "⇧⌘L" the ⌘ would stay in the text and linux_chord would not know the key. The first pair
  // names its type so that the list's type can be deduced.
  for (auto [symbol, word] : {std::pair<std::string_view, std::string_view>{"\xE2\x8C\x98", "Cmd+"},
                              {"\xE2\x8C\x83", "Ctrl+"},
                              {"\xE2\x87\xA7", "Shift+"}})
    while (shown.starts_with(symbol)) {
      // Each symbol is three bytes of UTF-8, so the prefix is removed by its byte length and not
      // as one character.
      words += word;
      shown.remove_prefix(symbol.size());
    }
  return words + std::string(shown);
}

// Every shortcut a tooltip names runs what the control does: through the
// chord table, the Ctrl table or, for the keys the grid keeps, the grid.
TEST(KeyboardShortcuts, EveryShortcutATooltipNamesReachesItsTarget) {
  // Keyed by the words catalogue_words produces, not by the symbols shown in the tooltip.
  const std::map<std::string_view, std::string_view> kGridKeys = {{"F9", "formulas.calculateNow"},
                                                                  {"Cmd+C", "edit.copy"},
                                                                  {"Cmd+X", "edit.cut"},
                                                                  {"Cmd+V", "edit.paste"}};
  // Guards against an empty or nearly empty table, for which the loop below would prove little.
  ASSERT_GT(shown_shortcut_entries().size(), 15u);
  for (const ShownShortcut& row : shown_shortcut_entries()) {
    const std::string words = catalogue_words(row.keys);
    SCOPED_TRACE(words);
    std::optional<std::pair<Key, tk::Modifiers>> chord = linux_chord(words);
    ASSERT_TRUE(chord);
    auto [key, m] = *chord;
    // A string and not a view, because the dialog branches build new text with the "dialog:"
    // prefix that the targets use.
    std::string reached;
    // The order matters: the chord table, then the grid's own keys, then the Ctrl table. A chord
    // that the first one claims never gets as far as kGridKeys.
    if (std::optional<KeyAction> a = key_to_command(key, key, m)) {
      if (a->kind == Kind::Command) reached = a->id;
      if (a->kind == Kind::Dialog) reached = "dialog:" + std::string(a->id);
    } else if (auto grid = kGridKeys.find(words); grid != kGridKeys.end()) {
      reached = grid->second;
    } else if (m.ctrl) {
      if (std::optional<ShortcutEntry> e = shortcut_entry(key, m.shift)) {
        if (e->kind == ShortcutEntry::Kind::Command) reached = e->id;
        if (e->kind == ShortcutEntry::Kind::Dialog) reached = "dialog:" + std::string(e->id);
      }
    }
    // Compares where the keys lead with what the control does; the tip in the message says which
    // control advertises a wrong shortcut.
    EXPECT_EQ(reached, row.target) << row.tip;
    // The visible text is the tip, a space and the keys in parentheses, with the symbols kept as
    // they are: "Bold" with "⌘B" would read "Bold (⌘B)".
    EXPECT_EQ(tip_with_shortcut(row.tip), std::string(row.tip) + " (" + std::string(row.keys) + ")");
  }
}

// Every chord either table answers names something that exists: a catalogue
// command, or a dialog this build can show. Run over every key with every
// combination of Ctrl, Alt and Shift.
TEST(KeyboardShortcuts, EveryChordNamesACatalogueCommandOrADialog) {
  // One state serves the whole sweep, since chords are looked up here and not run, apart from the
  // interface ids executed just below.
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  // Problems are collected instead of stopping at the first, so one run lists each bad chord,
  // sorted and without repeats.
  std::set<std::string> bad;
  size_t answered = 0;
  // Ids the interface answers itself, never the engine.
  const std::set<std::string_view> kInterfaceIds = {"view.collapseRibbon"};
  // Holds the exemption to account: the id has to be unknown to the engine and yet be carried out
  // by the interface. If either stops being true, it no longer belongs in the set.
  for (std::string_view id : kInterfaceIds) {
    EXPECT_FALSE(engine::find_command(id)) << id;
    EXPECT_TRUE(execute_gui_command(state, id, Json::object())) << id;
  }
  // Shared by both tables. A command has to be found in the catalogue or among the interface ids;
  // a dialog has to be buildable with the parameters its chord passes.
  auto check = [&](bool dialog, std::string_view id, std::string_view params, std::string_view chord) {
    ++answered;
    if (!dialog) {
      if (!engine::find_command(id) && !kInterfaceIds.contains(id))
        bad.insert(fmt::format("{}: no command {}", chord, id));
      // The parameters of a command are not looked at; only the existence of its id is.
      return;
    }
    // A dialog whose body is still to come is known all the same: it says
    // so in a message box.
    Json p = params.empty() ? Json::object() : Json::parse(params);
    // Building with the chord's own parameters also covers variants of one dialog, such as comment
    // with "threaded" true and false.
    if (!build_dialog(dialog_view(state), id, p)) bad.insert(fmt::format("{}: no dialog {}", chord, id));
  };
  // Keys are numbered from 0 without gaps up to kKeyCount, which is what lets the cast visit each
  // one.
  for (size_t k = 0; k < tk::kKeyCount; ++k) {
    const Key key = Key(k);
    // Counts through the modifier sets as bits: 1 is Ctrl, 2 is Alt, 4 is Shift. The value 5, for
    // example, is Ctrl+Shift.
    for (int bits = 0; bits < 8; ++bits) {
      const bool ctrl = bits & 1, alt = bits & 2, shift = bits & 4;
      const std::string chord = fmt::format("{}{}{}{}", ctrl ? "Ctrl+" : "", alt ? "Alt+" : "",
                                            shift ? "Shift+" : "", tk::key_name_for_testing(key));
      if (std::optional<KeyAction> a = key_to_command(key, key, mods(ctrl, alt, shift))) {
        if (a->kind == Kind::Command) check(false, a->id, a->params, chord);
        if (a->kind == Kind::Dialog) check(true, a->id, a->params, chord);
      }
      // The shortcut table has no say without Ctrl or with Alt held. Otherwise it is asked even if
      // the chord table has just answered, so entries hidden behind a chord are checked as well.
      if (!ctrl || alt) continue;
      if (std::optional<ShortcutEntry> e = shortcut_entry(key, shift)) {
        if (e->kind == ShortcutEntry::Kind::Command) check(false, e->id, e->params, chord);
        if (e->kind == ShortcutEntry::Kind::Dialog) check(true, e->id, e->params, chord);
      }
    }
  }
  // Shows that the sweep really got answers; tables that had gone silent would leave the set of
  // bad chords empty too.
  EXPECT_GT(answered, 60u);
  EXPECT_TRUE(bad.empty()) << fmt::format("{}", fmt::join(bad, "\n"));
}

// Two catalogue commands on one chord would leave one of them unreachable.
// Read as Linux chords, the macOS forms land on chords other commands own.
TEST(KeyboardShortcuts, NoTwoCatalogueCommandsShareAChord) {
  // Read as Linux chords these collide by design: Ctrl+Cmd+V folds to Ctrl+V, which belongs to
  // paste.
  const std::set<std::string_view> kMacForms = {"home.alignCenter", "home.alignLeft", "edit.pasteSpecial"};
  std::map<std::string, std::vector<std::string_view>> by_chord;
  for (const engine::CommandSpec& spec : engine::command_catalogue()) {
    if (!spec.has_shortcut() || kMacForms.contains(spec.id)) continue;
    std::optional<std::pair<Key, tk::Modifiers>> chord = linux_chord(spec.shortcut);
    ASSERT_TRUE(chord) << spec.shortcut;
    const tk::Modifiers& m = chord->second;
    // The key text is rebuilt from the parsed chord, so "Cmd+S" and "Ctrl+S" fall under the same
    // entry and a clash between two spellings is caught.
    by_chord[fmt::format("{}{}{}{}", m.ctrl ? "Ctrl+" : "", m.alt ? "Alt+" : "", m.shift ? "Shift+" : "",
                         tk::key_name_for_testing(chord->first))]
        .push_back(spec.id);
  }
  EXPECT_GT(by_chord.size(), 40u);
  std::vector<std::string> shared;
  // Lists each crowded chord with all its command ids, so the message names both sides of a clash.
  for (const auto& [chord, ids] : by_chord)
    if (ids.size() > 1) shared.push_back(fmt::format("{}: {}", chord, fmt::join(ids, ", ")));
  EXPECT_TRUE(shared.empty()) << fmt::format("{}", fmt::join(shared, "\n"));
}

TEST(TodayText, SerialDaysInBothDateSystems) {
  // The workbook is reused for every row; only its date system changes.
  model::Workbook book;
  struct Case {
    // Milliseconds since the start of 1970 in UTC.
    double ms;
    core::DateSystem system;
    const char* text;
  } cases[] = {
      {0, core::DateSystem::D1900, "1/1/1970"},
      {1'773'014'400'000.0, core::DateSystem::D1900, "3/9/2026"},  // 2026-03-09T00:00Z
      {1'773'100'799'000.0, core::DateSystem::D1900, "3/9/2026"},  // the same day's last second
      {1'773'014'400'000.0, core::DateSystem::D1904, "3/9/2026"},  // the same day in 1904 serials
      {-1, core::DateSystem::D1900, "10/7/2026"},                  // a clock before 1970
      {std::nan(""), core::DateSystem::D1900, "10/7/2026"},
  };
  for (const Case& c : cases) {
    // The serial number differs between the systems but the text must not: 1'773'014'400'000 ms is
    // 20,521 days, serial 46,090 counted from 1900 and 44,628 counted from 1904, and both read
    // 3/9/2026.
    book.date_system = c.system;
    EXPECT_EQ(today_text(book, c.ms), c.text) << c.ms;
  }
  // The start of 1970 is serial 25,569 in the 1900 system, and a day and a half later is 25,570.5.
  // The fraction is the time of day.
  EXPECT_DOUBLE_EQ(core::clock_ms_serial(86'400'000.0 * 1.5), 25'570.5);
}

bool a1_bold(const GuiState& state) {
  // Looked up afresh on each call, so the answer reflects the latest command, undo or redo.
  const model::Workbook& book = *state.engine.documents[0].workbook;
  return model::style_at(*book.styles, model::cell_style_index(*book.sheets[0], 0, 0)).font.bold;
}

// The steps build on one another in a single document: each undo or redo depends on the history
// left by the keys before it, so they can't be reordered.
TEST(ShortcutCommand, RunsThroughTheInterfaceRoad) {
  GuiState state = new_ui_state(engine::engine_new(), {});
  engine::create_blank_document(state.engine);
  const tk::Modifiers ctrl = mods(Cm, No, No), ctrl_shift = mods(Cm, No, Sm);
  shortcut_command(state, Key::B, ctrl);
  EXPECT_TRUE(a1_bold(state));
  shortcut_command(state, Key::Z, ctrl);
  EXPECT_FALSE(a1_bold(state));
  shortcut_command(state, Key::Z, ctrl_shift);
  EXPECT_TRUE(a1_bold(state));
  // Undoes once more, unchecked, to give Ctrl+Y something to redo; otherwise A1 would be bold
  // already and the next check would prove nothing.
  shortcut_command(state, Key::Z, ctrl);
  shortcut_command(state, Key::Y, ctrl);
  EXPECT_TRUE(a1_bold(state));
  shortcut_command(state, Key::Q, ctrl);  // not in the table: nothing happens
  EXPECT_FALSE(state.message_box);
  // The date entry opens the editor and leaves the cell alone.
  const uint64_t version = state.engine.documents[0].version;
  // Comparing the version before and after shows that opening the editor has not changed the
  // document.
  shortcut_command(state, Key::Semicolon, ctrl);
  EXPECT_TRUE(state.engine.ui_effects.empty());
  EXPECT_EQ(state.engine.documents[0].version, version);
  // Fatal on failure because the next line dereferences the edit.
  ASSERT_TRUE(state.grid.edit) << "the editor opens on the active cell";
  EXPECT_EQ(state.grid.edit->text, today_text(*state.engine.documents[0].workbook));
  // Drops the open edit so that Ctrl+W below is tested without a half-typed date in the way.
  grid::cancel_cell_edit(state.grid, state.engine);
  // Ctrl+W never forces: the changed document asks before it closes.
  shortcut_command(state, Key::W, ctrl);
  // The last redo left A1 bold, so the document has a change to ask about and has to stay open
  // until the question is answered.
  EXPECT_EQ(state.engine.documents.size(), 1u);
  ASSERT_TRUE(state.dialog);
  EXPECT_EQ(state.dialog->id, "saveChanges");
}

// The rows follow width / (zoom * column width), rounded down and held between 1 and 16,384. 650 /
// 64 is 10.16 and gives 10; 10 / 64 would round to 0 and gives 1.
TEST(ScreenColumns, FitsAtLeastOneAndAtMostEveryColumn) {
  const double inf = INFINITY, nan = NAN;
  struct Case {
    // Zoom is a factor here, with 1 for 100 percent. A zero column width counts as one pixel,
    // giving 640, while a zero zoom gives the full 16,384 and a NaN gives 1.
    float width, zoom, col;
    uint32_t n;
  } cases[] = {
      {640, 1, 64, 10},
      {640, 2, 64, 5},
      {650, 1, 64, 10},
      {10, 1, 64, 1},
      {0, 1, 64, 1},
      {640, 1, 0, 640},
      {640, 0, 64, 16'384},
      {640, float(nan), 64, 1},
      {640, 1, float(nan), 1},
      {640, float(inf), 64, 1},
      {float(inf), 1, 64, 16'384},
      {-5, 1, 64, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen_columns(c.width, c.zoom, c.col), c.n) << c.width << " " << c.zoom << " " << c.col;
}

// The chord table acting on a document, as the grid hands keys over.
struct KeyShell {
  // Each shell owns its engine, toolkit context and grid geometry, so tests don't share selection,
  // zoom or key state.
  GuiState state = new_ui_state(engine::engine_new(), {});
  tk::Context ctx{testing::interface_test_fonts()};
  GridViewGeometry view;

  KeyShell() {
    engine::create_blank_document(state.engine);
    // From 40 to 680 leaves 640 pixels of cells, ten columns of 64. The screen moves below count
    // on that number.
    view.cells_left = 40;
    view.cells_right = 680;
    // A1 covers x 40 to 104 and y 20 to 40; each column adds 64 and each row 20.
    view.cell_rect = [](uint32_t row, uint32_t col) {
      return painter::Rect::from_min_size({40 + 64.0f * col, 20 + 20.0f * row}, {64, 20});
    };
  }
  // Plays one frame: the events become the frame's input, and handle_keys is called inside it with
  // the key. The result says whether the key was claimed. Leaving out the physical key or the
  // character means it is unknown.
  bool key(Key k, tk::Modifiers m, std::vector<tk::Event> events = {}, std::optional<Key> physical = {},
           std::string_view character = {}) {
    bool claimed = false;
    tk::RawInput in;
    in.events = std::move(events);
    ctx.run(in, [&](tk::Context& c) {
      // Fetched inside the frame, just before use, so it is the sheet as the previous key or
      // command left it.
      const model::Sheet& sheet = *state.engine.documents[0].workbook->sheets[0];
      claimed = handle_keys(state, c, k, physical, m, view, &sheet, character);
    });
    return claimed;
  }
  void run(std::string_view id, Json params) {
    // A fatal assertion in a helper ends only the helper. The test is marked as failed but its
    // next lines still run.
    ASSERT_TRUE(engine::engine_execute_text(state.engine, id, params));
  }
  // Reads the document again on each call, so a check made after a key sees that key's effect.
  const engine::Selection& selection() const { return state.engine.documents[0].selection; }
  const model::Sheet& sheet() const { return *state.engine.documents[0].workbook->sheets[0]; }
};

// Extending moves the far end of the range only. The active cell and the anchor stay at C5, which
// is why a later key can start from C5 again.
TEST(HandleKeys, SelectionExtensionsKeepActiveCellAndAnchor) {
  KeyShell shell;
  shell.run("selection.set", {{"range", "C5"}});
  EXPECT_TRUE(shell.key(Key::Home, mods(Cm, No, Sm)));
  ASSERT_EQ(shell.selection().ranges.size(), 1u);
  EXPECT_EQ(core::range_ref_text(shell.selection().ranges[0]), "A1:C5");
  EXPECT_EQ(core::cell_ref_text(shell.selection().active), "C5");
  EXPECT_EQ(core::cell_ref_text(shell.selection().anchor), "C5");
  // The view has to follow the end that moved, not the active cell, so both requests are raised.
  EXPECT_TRUE(shell.state.grid_requests.reveal_selection && shell.state.grid_requests.reveal_moving_end);

  // On an empty sheet the last cell is A1.
  EXPECT_TRUE(shell.key(Key::End, mods(Cm, No, Sm)));
  // C5 extended to A1 is written from the top left corner, so it reads the same as the range Home
  // left behind.
  EXPECT_EQ(core::range_ref_text(shell.selection().ranges[0]), "A1:C5");
  // A value in E9 makes it the sheet's last cell, and the next End should reach it.
  shell.run("cell.set", {{"cell", "E9"}, {"input", "1"}});
  shell.run("selection.set", {{"range", "C5"}});
  shell.key(Key::End, mods(Cm, No, Sm));
  EXPECT_EQ(core::range_ref_text(shell.selection().ranges[0]), "C5:E9");
  shell.key(Key::Home, mods(No, No, Sm));
  // The range is taken anew from C5 to column A of its own row. Nothing of C5:E9 is kept.
  EXPECT_EQ(core::range_ref_text(shell.selection().ranges[0]), "A5:C5");
}

TEST(HandleKeys, ScreenMovesZoomAndTheAltGrGuard) {
  KeyShell shell;
  // 640 px of cells at 64 px a column: ten columns a screen.
  shell.state.grid_requests = {};
  EXPECT_TRUE(shell.key(Key::PageDown, mods(No, Am, No)));
  // Ten columns on from A, index 0, is K, index 10.
  EXPECT_EQ(core::cell_ref_text(shell.selection().active), "K1");
  EXPECT_FALSE(shell.state.grid_requests.reveal_moving_end);
  EXPECT_TRUE(shell.key(Key::PageDown, mods(No, Am, Sm)));
  // With Shift the range grows another ten columns, from K at index 10 to U at index 20, while K1
  // stays the active cell.
  EXPECT_EQ(core::range_ref_text(shell.selection().ranges[0]), "K1:U1");
  EXPECT_TRUE(shell.state.grid_requests.reveal_moving_end);
  shell.key(Key::PageUp, mods(No, Am, No));
  // The move starts from the active cell K1 and not from the range's end at U1, so ten columns
  // back is A1.
  EXPECT_EQ(core::cell_ref_text(shell.selection().active), "A1");

  // Zoom steps by ten within 10 to 400 percent.
  EXPECT_TRUE(shell.key(Key::Equals, mods(Cm, Am, No)));
  // The limits cut a step short instead of refusing it: 395 plus 10 stops at 400, and a zoom of 0
  // minus 10 is lifted to 10.
  EXPECT_EQ(zoom_after_step(100, 10), 110);
  EXPECT_EQ(zoom_after_step(400, 10), 400);
  EXPECT_EQ(zoom_after_step(10, -10), 10);
  EXPECT_EQ(zoom_after_step(395, 10), 400);
  EXPECT_EQ(zoom_after_step(0, -10), 10);

  // AZERTY's "-" on the 6, reported as the 6: the character it types is the
  // chord, so Ctrl+Alt on it zooms out.
  const int32_t before = shell.sheet().zoom;
  EXPECT_TRUE(shell.key(Key::Num6, mods(Cm, Am, No), {tk::TextEvent{"-"}}));
  // The key reported is 6, yet the zoom goes down one step because the typed "-" names the chord.
  EXPECT_EQ(shell.sheet().zoom, zoom_after_step(before, -10));

  // AltGr typing a character: Ctrl+Alt+Q giving "@" on a German layout, or
  // the right Alt key itself, as X11 reports AltGr. Text, not a chord.
  EXPECT_FALSE(shell.key(Key::V, mods(Cm, Am, No), {tk::TextEvent{"@"}}));
  // The left Alt with the key's own character is the shortcut.
  struct Chord {
    Key key;
    tk::Modifiers mods;
    const char* text;
  } chords[] = {{Key::Equals, mods(No, Am, No), "="},
                {Key::Equals, mods(Cm, Am, No), "="},
                {Key::Minus, mods(Cm, Am, No), "-"},
                {Key::PageDown, mods(No, Am, No), "x"}};
  // Text arriving with a chord does not by itself make it AltGr typing: each of these is claimed,
  // even Alt+PageDown with an "x".
  for (const Chord& c : chords) EXPECT_TRUE(shell.key(c.key, c.mods, {tk::TextEvent{c.text}})) << c.text;
  // The press of the right Alt key itself, which is how the frame learns that AltGr is down.
  const tk::Event altgr = tk::KeyEvent{Key::AltRight, std::nullopt, true, false, mods(No, Am, No)};
  // Key, modifiers and text equal the last row claimed above; the AltRight press alone turns it
  // into text.
  EXPECT_FALSE(shell.key(Key::PageDown, mods(No, Am, No), {altgr, tk::TextEvent{"x"}}));
  EXPECT_FALSE(shell.key(Key::Q, mods(Cm, Am, No)));  // no such chord: the grid and the shortcuts see it
}

// Ctrl+Alt on a key whose layout character has no key name: the window
// names it by its place. A window that names the key's character types
// AltGr's characters only with the AltGr key, so text under Ctrl+Alt is the
// key's own, shifted or not, and the chord goes by the place (AZERTY's ")"
// and "°" at US "-": zoom out). Without the character, a character that
// names no chord stays AltGr text, as on layouts where Ctrl+Alt is AltGr.
TEST(HandleKeys, CtrlAltWithTheKeysOwnCharacterIsTheChordOfItsPlace) {
  struct Case {
    Key place;
    tk::Modifiers held;
    const char* character;  // what the layout puts on the key; empty: unknown
    // What arrives as the text event; it may differ from the key's character, as with "°" for a
    // shifted ")".
    const char* typed;
    bool altgr_key;  // the right Alt, X11's AltGr, went down
    bool claimed;
    // 0 for rows that aren't claimed: zoom_after_step then returns the starting zoom, so the check
    // below also proves that nothing moved.
    int32_t zoom_step;
  } cases[] = {
      {Key::Minus, mods(Cm, Am, No), ")", ")", false, true, -10},                // AZERTY, US "-" place
      {Key::Minus, mods(Cm, Am, Sm), ")", "\xC2\xB0", false, true, -10},         // ... with Shift: "°"
      {Key::Minus, mods(Cm, Am, No), ")", "]", true, false, 0},                  // AltGr there types "]"
      {Key::Minus, mods(Cm, Am, No), "", ")", false, false, 0},                  // no character: AltGr text
      {Key::Minus, mods(Cm, Am, No), "\xC3\x9F", "\xC3\x9F", false, true, -10},  // German sharp s at US "-"
      {Key::Equals, mods(Cm, Am, No), "=", "=", false, true, 10},                // AZERTY keeps "=" in place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.character) + " typing " + c.typed);
    // A new shell per row, so that neither an AltRight press nor a changed zoom carries over to
    // the next.
    KeyShell shell;
    const int32_t before = shell.sheet().zoom;
    std::vector<tk::Event> events;
    // Queued ahead of the text, in the order a keyboard would send them.
    if (c.altgr_key)
      events.push_back(tk::KeyEvent{Key::AltRight, std::nullopt, true, false, mods(No, Am, No)});
    events.push_back(tk::TextEvent{c.typed});
    // The place is passed as logical and physical key alike, which is how a window reports a key
    // whose character has no key name.
    EXPECT_EQ(shell.key(c.place, c.held, std::move(events), c.place, c.character), c.claimed);
    EXPECT_EQ(shell.sheet().zoom, zoom_after_step(before, c.zoom_step));
  }
}

// A chord the table knows is claimed even if it has no effect; otherwise the key would travel on
// and could be taken as something else.
TEST(HandleKeys, ClaimedEvenWhenThereIsNothingToDo) {
  KeyShell shell;
  const uint64_t version = shell.state.engine.documents[0].version;
  EXPECT_TRUE(shell.key(Key::Quote, mods(Cm, No, No)));  // row 1: no cell above
  EXPECT_TRUE(shell.key(Key::Quote, mods(Cm, No, Sm)));
  EXPECT_TRUE(shell.key(Key::ArrowDown, mods(No, Am, No)));  // neither a list nor a filter button
  EXPECT_FALSE(shell.state.grid_requests.pending_validation_list);
  EXPECT_FALSE(shell.state.grid_requests.pending_filter_menu);
  // None of the three keys above may leave a change behind, not even an empty one that would raise
  // the version.
  EXPECT_EQ(shell.state.engine.documents[0].version, version);
  EXPECT_TRUE(shell.key(Key::F10, mods(No, No, Sm)));
  ASSERT_TRUE(shell.state.grid_requests.pending_context_menu);
  // The menu opens at the middle of the active cell: A1 starts at (40, 20) and measures 64 by 20,
  // which gives 40 + 32 and 20 + 10.
  EXPECT_EQ(*shell.state.grid_requests.pending_context_menu, (painter::Vec2{72, 30}));
}

}  // namespace
}  // namespace ui
