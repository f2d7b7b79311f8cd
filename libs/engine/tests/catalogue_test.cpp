/*
 * Checks the engine's command table against fixed facts about its order, flags, preconditions,
 * shortcuts, labels and parameter texts. Walking command_catalogue() gives totals to compare with
 * literals, and sample records are looked up by id through find_command. The totals lock together:
 * the record count 342 is also the sum of the family counts, of the four flag counts and of the
 * precondition kinds. Adding or removing one command therefore means changing several tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"
#include "engine/command_lookup.h"

namespace engine {
namespace {

// Looks up a record that has to exist. A missing id throws, which gtest reports as a failure of
// the running test, so callers can use the reference without a null check.
const CommandSpec& spec(std::string_view id) {
  const CommandSpec* s = find_command(id);
  if (!s) throw std::runtime_error("missing " + std::string(id));
  return *s;
}

// Counts the records before the one with this id. An unknown id gives cat.end() and so the
// catalogue's size, 342, which matches none of the expected starts, as the highest is 338.
size_t position(std::string_view id) {
  const auto& cat = command_catalogue();
  auto it = std::find_if(cat.begin(), cat.end(), [&](const CommandSpec& s) { return s.id == id; });
  return size_t(it - cat.begin());
}

TEST(Catalogue, HasEveryRecordOnceFromFileNewToPageSetup) {
  const auto& cat = command_catalogue();
  // ASSERT rather than EXPECT, because front() and back() are undefined on an empty catalogue.
  ASSERT_EQ(cat.size(), 342u);
  EXPECT_EQ(cat.front().id, "file.new");
  EXPECT_EQ(cat.back().id, "pageLayout.pageSetup");
  std::set<std::string_view> ids;
  for (const CommandSpec& s : cat) EXPECT_TRUE(ids.insert(s.id).second) << s.id;
  EXPECT_TRUE(binding_errors().empty());
}

// The starts fix the group lengths too: cell.set at 12 means the first group takes indexes 0 to
// 11, and 336 followed by 337 is a group of one. Groups aren't id families; home and review each
// start more than one. A record added inside a group moves the later starts up by one.
TEST(Catalogue, GroupsFollowEachOtherInOrder) {
  // The first record of each group and the number of records before it.
  const std::pair<const char*, size_t> starts[] = {
      {"file.new", 0},
      {"cell.set", 12},
      {"home.bold", 47},
      {"home.insertRows", 95},
      {"insert.table", 113},
      {"data.sortAscending", 152},
      {"formulas.autoSum", 171},
      {"review.protectSheet", 188},
      {"view.freezePanes", 199},
      {"document.inspect", 222},
      {"chart.addElement", 228},
      {"draw.pen", 285},
      {"review.spelling", 290},
      {"data.solver", 294},
      {"insert.pivotTable", 296},
      {"insert.slicer", 321},
      {"data.goalSeek", 327},
      {"data.forecastSheet", 336},
      {"data.analysisToolPak", 337},
      {"file.exportPdf", 338},
  };
  for (const auto& [id, at] : starts) EXPECT_EQ(position(id), at) << id;
}

// The family is the part of the id before its first dot, wherever the record stands in the
// catalogue.
TEST(Catalogue, FamiliesHaveTheirNumberOfIds) {
  const std::map<std::string, int> expected = {
      {"home", 64},  {"data", 37},       {"formulas", 27}, {"edit", 26},  {"view", 24},    {"review", 21},
      {"pivot", 20}, {"pageLayout", 16}, {"insert", 16},   {"table", 14}, {"file", 13},    {"chart", 12},
      {"sheet", 10}, {"selection", 7},   {"arrange", 6},   {"draw", 5},   {"automate", 5}, {"slicer", 4},
      {"object", 3}, {"cell", 3},        {"range", 2},     {"window", 1}, {"shape", 1},    {"options", 1},
      {"link", 1},   {"history", 1},     {"document", 1},  {"app", 1},
  };
  std::map<std::string, int> counted;
  for (const CommandSpec& s : command_catalogue()) {
    auto dot = s.id.find('.');
    // Without a dot, substr(0, npos) would return the whole id and count it as a family of its
    // own.
    ASSERT_NE(dot, std::string_view::npos) << s.id;
    ++counted[std::string(s.id.substr(0, dot))];
  }
  // Map equality compares the keys as well, so a new or vanished family fails just like a wrong
  // count.
  EXPECT_EQ(counted, expected);
}

// Each record falls into exactly one of four classes: 246 + 50 + 1 + 45 = 342. Changing one flag
// moves a record between classes and so breaks two counts.
TEST(Catalogue, FlagCounts) {
  int both = 0, journal_only = 0, undo_only = 0, neither = 0;
  for (const CommandSpec& s : command_catalogue()) {
    if (s.journal && s.undo)
      ++both;
    else if (s.journal)
      ++journal_only;
    else if (s.undo)
      ++undo_only;
    else
      ++neither;
  }
  EXPECT_EQ(both, 246);
  EXPECT_EQ(journal_only, 50);
  EXPECT_EQ(undo_only, 1);
  EXPECT_EQ(neither, 45);
  EXPECT_TRUE(spec("review.allowEditRanges").undo && !spec("review.allowEditRanges").journal);
}

// Backs up the totals of FlagCounts, which stay the same if one record gains a flag while another
// loses it.
TEST(Catalogue, FlagsOfSampleRecords) {
  struct Case {
    const char* id;
    bool journal;
    bool undo;
  };
  const Case cases[] = {
      {"cell.set", true, true},
      {"edit.undo", true, false},
      {"selection.set", true, false},
      {"file.saveBytes", false, false},
      {"document.inspect", false, false},
      {"data.scenarioManager", false, false},
      {"data.dataTable", true, true},
      {"view.arrangeAll", true, false},
      {"pageLayout.themeEffects", true, true},
      {"formulas.showFormulas", true, true},
      {"file.printPreview", false, false},
      {"file.print", true, false},
      {"data.solver", true, true},
      {"data.solverReport", true, true},
      {"review.addToDictionary", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spec(c.id).journal, c.journal) << c.id;
    EXPECT_EQ(spec(c.id).undo, c.undo) << c.id;
  }
}

// Preconditions are told apart by address. The numbers cover the whole catalogue: 16 always
// available, 320 that need a workbook and the six looked up at the end make 342, so a command with
// some other precondition shows up as a wrong total.
TEST(Catalogue, SixteenCommandsAreAlwaysAvailable) {
  const std::set<std::string_view> always = {
      "file.new",
      "file.open",
      "file.options",
      "options.standardFont",
      "view.switchWindows",
      "home.addIns",
      "formulas.financial",
      "formulas.logical",
      "formulas.text",
      "formulas.dateTime",
      "formulas.lookupReference",
      "formulas.mathTrig",
      "formulas.moreFunctions",
      "formulas.functions",
      "app.commands",
      "view.formulaBar",
  };
  std::map<Precondition, int> by_kind;
  std::set<std::string_view> found;
  for (const CommandSpec& s : command_catalogue()) {
    ++by_kind[s.precondition];
    if (s.precondition == &always_available) found.insert(s.id);
  }
  EXPECT_EQ(found, always);
  EXPECT_EQ(by_kind[&needs_workbook], 320);
  EXPECT_EQ(spec("edit.undo").precondition, &can_undo);
  EXPECT_EQ(spec("edit.redo").precondition, &can_redo);
  EXPECT_EQ(spec("edit.pasteSpecial").precondition, &clipboard_has_data);
  EXPECT_EQ(spec("home.insertCopiedCells").precondition, &clipboard_has_data);
  EXPECT_EQ(spec("review.previousComment").precondition, &has_comments);
  EXPECT_EQ(spec("review.nextComment").precondition, &has_comments);
}

TEST(Catalogue, ShortcutTexts) {
  // clang-format off
  const std::map<std::string_view, std::string_view> expected = {
      {"file.new", "Cmd+N"},
      {"file.open", "Cmd+O"},
      {"file.save", "Cmd+S"},
      {"file.saveAs", "Cmd+Shift+S"},
      {"file.close", "Cmd+W"},
      {"range.fill", "Ctrl+Enter"},
      {"edit.selectAll", "Cmd+A"},
      {"selection.currentRegion", "Ctrl+Shift+8"},
      {"selection.row", "Shift+Space"},
      {"selection.column", "Ctrl+Space"},
      {"edit.goTo", "Ctrl+G"},
      {"edit.undo", "Cmd+Z"},
      {"edit.redo", "Cmd+Y"},
      {"edit.copy", "Cmd+C"},
      {"edit.cut", "Cmd+X"},
      {"edit.paste", "Cmd+V"},
      {"edit.pasteSpecial", "Ctrl+Cmd+V"},
      {"edit.clearClipboard", "Escape"},
      {"edit.clearContents", "Delete"},
      {"edit.fillDown", "Cmd+D"},
      {"edit.fillRight", "Cmd+R"},
      {"edit.flashFill", "Ctrl+E"},
      {"edit.find", "Cmd+F"},
      {"edit.replace", "Ctrl+H"},
      {"edit.beginEdit", "F2"},
      {"home.bold", "Cmd+B"},
      {"home.italic", "Cmd+I"},
      {"home.underline", "Cmd+U"},
      {"home.strikethrough", "Cmd+Shift+X"},
      {"home.increaseFontSize", "Cmd+Shift+>"},
      {"home.decreaseFontSize", "Cmd+Shift+<"},
      {"home.formatCells", "Cmd+1"},
      {"home.alignLeft", "Cmd+L"},
      {"home.alignCenter", "Cmd+E"},
      {"home.increaseIndent", "Ctrl+Alt+Tab"},
      {"home.decreaseIndent", "Ctrl+Alt+Shift+Tab"},
      {"home.percent", "Ctrl+Shift+%"},
      {"home.hideRows", "Cmd+9"},
      {"home.hideColumns", "Cmd+0"},
      {"home.unhideRows", "Cmd+Shift+9"},
      {"home.unhideColumns", "Cmd+Shift+0"},
      {"home.insertRows", "Ctrl+Shift+="},
      {"home.deleteRows", "Cmd+-"},
      {"home.insertSheet", "Shift+F11"},
      {"sheet.next", "Ctrl+PageDown"},
      {"sheet.previous", "Ctrl+PageUp"},
      {"insert.table", "Cmd+T"},
      {"insert.link", "Cmd+K"},
      {"review.newNote", "Shift+F2"},
      {"review.newComment", "Cmd+Shift+F2"},
      {"data.filter", "Ctrl+Shift+L"},
      {"data.group", "Alt+Shift+Right"},
      {"data.ungroup", "Alt+Shift+Left"},
      {"formulas.autoSum", "Cmd+Shift+T"},
      {"formulas.insertFunction", "Shift+F3"},
      {"formulas.nameManager", "Cmd+F3"},
      {"formulas.createFromSelection", "Cmd+Shift+F3"},
      {"formulas.showFormulas", "Ctrl+`"},
      {"formulas.calculateNow", "F9"},
      {"formulas.calculateSheet", "Shift+F9"},
      {"cell.toggleCheckbox", "Space"},
      {"review.spelling", "F7"},
      {"pivot.refresh", "Alt+F5"},
      {"data.refreshAll", "Cmd+Alt+F5"},
      {"file.print", "Cmd+P"},
  };
  // clang-format on
  std::map<std::string_view, std::string_view> found;
  for (const CommandSpec& s : command_catalogue()) {
    // Records without a shortcut are left out, so an unexpected shortcut shows as an extra key in
    // found.
    if (s.has_shortcut()) found[s.id] = s.shortcut;
  }
  EXPECT_EQ(found.size(), 65u);
  EXPECT_EQ(found, expected);
}

TEST(Catalogue, LabelsRibbonPathsAndParameterTexts) {
  int ellipsis = 0, palette_only = 0;
  for (const CommandSpec& s : command_catalogue()) {
    EXPECT_FALSE(s.label.empty()) << s.id;
    EXPECT_FALSE(s.params.empty()) << s.id;
    // The ellipsis count below looks for the single character U+2026, which three full stops would
    // not match.
    EXPECT_EQ(s.label.find("..."), std::string_view::npos) << s.id;
    if (s.label.ends_with("\u2026")) ++ellipsis;
    // An empty ribbon path is allowed; data.solverReport and cell.toggleCheckbox are two such
    // commands in the cases below.
    if (s.ribbon_path().empty()) ++palette_only;
  }
  EXPECT_EQ(ellipsis, 38);
  EXPECT_EQ(palette_only, 63);

  struct Case {
    const char* id;
    const char* label;
    std::vector<std::string_view> ribbon;
  };
  const Case cases[] = {
      {"edit.undo", "Undo", {"Edit"}},
      {"edit.pasteSpecial", "Paste Special\u2026", {"Home", "Clipboard"}},
      {"home.hideRows", "Hide Rows", {"Home", "Cells", "Format", "Hide & Unhide"}},
      {"data.solver", "Solver\u2026", {"Data", "Analysis"}},
      {"data.solverReport", "Solver Reports", {}},
      {"data.forecastSheet", "Forecast Sheet", {"Data", "Forecast"}},
      {"data.analysisToolPak", "Data Analysis\u2026", {"Data", "Analysis"}},
      {"cell.toggleCheckbox", "Toggle Checkbox", {}},
      {"view.rightToLeft", "Sheet Right-to-Left", {"Page Layout", "Sheet Options"}},
      {"pageLayout.pageSetup", "Page Setup\u2026", {"Page Layout", "Page Setup"}},
  };
  for (const Case& c : cases) {
    const CommandSpec& s = spec(c.id);
    EXPECT_EQ(s.label, c.label) << c.id;
    std::vector<std::string_view> path(s.ribbon_path().begin(), s.ribbon_path().end());
    EXPECT_EQ(path, c.ribbon) << c.id;
  }

  EXPECT_EQ(spec("edit.undo").params, "{steps?: 1}");
  EXPECT_EQ(spec("file.new").params, R"({sample?: "budget"|"sales"|"grades"})");
  // The backslashes are part of the documentation text.
  EXPECT_NE(spec("data.textToColumns").params.find(R"([",", "\t", " ", ";"])"), std::string_view::npos);
  EXPECT_NE(spec("data.textToColumns").params.find(R"(textQualifier?: "\"")"), std::string_view::npos);
  // The tools' own keys, which the documentation names in prose, are listed
  // with the keys read in their place.
  const std::string_view toolpak = spec("data.analysisToolPak").params;
  EXPECT_TRUE(toolpak.starts_with("{tool: anovaSingle|correlation|")) << toolpak;
  EXPECT_NE(toolpak.find("plus {outputRange?, range?, input?, summary?"), std::string_view::npos) << toolpak;
}

// A command a parameter text points to can be run where that text is read:
// one that only the window knows is introduced as the window's.
TEST(Catalogue, ParameterTextsNameOnlyCommandsTheEngineKnows) {
  // A word counts as a command name only if the part before its first dot is a known family, so
  // "e.g." in prose isn't taken for one.
  std::set<std::string_view> families;
  for (const CommandSpec& s : command_catalogue()) families.insert(s.id.substr(0, s.id.find('.')));
  // isalnum and islower are undefined for negative char values, which the bytes of non-ASCII text
  // can be, hence the casts.
  const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (const CommandSpec& s : command_catalogue()) {
    const std::string_view text = s.params;
    const size_t window_only = text.find("in the window");
    for (size_t at = 0; at < text.size();) {
      // A name starts at a lower-case letter that neither continues a word nor follows a dot. In
      // "Sheet.name" the S fails the first test, and the letters after it have a word character or
      // the dot on their left.
      if (!std::islower(static_cast<unsigned char>(text[at])) || (at > 0 && (is_word(text[at - 1]) || text[at - 1] == '.'))) {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < text.size() && (is_word(text[end]) || text[end] == '.')) ++end;
      // Dots are taken in so that an id stays whole, and one that ends a sentence is dropped
      // again: "edit.undo." is looked up as edit.undo. The token can't become empty, because it
      // starts with a letter.
      std::string_view token = text.substr(at, end - at);
      while (token.ends_with('.')) token.remove_suffix(1);
      const size_t dot = token.find('.');
      if (dot != std::string_view::npos && families.count(token.substr(0, dot)) && !find_command(token))
        EXPECT_TRUE(window_only != std::string_view::npos && window_only < at) << s.id << " names " << token;
      // end is at least at + 1, since text[at] is itself a word character, so the loop moves on.
      at = end;
    }
  }
}

// EXPECT doesn't stop the loop, so one run names all the commands that lack a handler.
TEST(Catalogue, EveryCommandHasAHandler) {
  for (const CommandSpec& s : command_catalogue()) EXPECT_NE(s.handler, nullptr) << s.id << " has no handler";
}

}  // namespace
}  // namespace engine
