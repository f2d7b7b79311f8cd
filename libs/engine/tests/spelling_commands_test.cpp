// The proofing commands run through the engine against small word lists of
// the tests' own, never the machine's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/spelling/spelling_words.h"
#include "engine/cmd/spelling/word_list.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A word-list file holding `text`; every list gets its own path, because a
// list once loaded stays loaded for the process.
std::string word_list_file(std::string_view text) {
  // The counter separates lists within one process, and the process id separates test processes
  // that share the temporary directory.
  static int counter = 0;
  fs::path path = fs::path(::testing::TempDir()) /
                  ("spelling_words_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the path is handed out. Binary mode keeps line ends such as `\r\n` exactly as a test
  // wrote them.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// An engine whose word list is `words`, loaded at once so that its file can
// go again.
Engine engine_with_words(std::string_view words) {
  Engine engine = testing_support::engine_with_blank();
  engine.word_list_paths = {word_list_file(words)};
  // This must come before the removal: the commands later ask for the list by the same paths and
  // get the one already loaded.
  shared_word_list(engine.word_list_paths);
  fs::remove(engine.word_list_paths[0]);
  return engine;
}

// A success gives `(ok)` instead of reading an error that is not there, so an unexpected success
// shows up as a plain text mismatch.
std::string error_of(const CommandResult& r) { return r.ok() ? "(ok)" : engine_error_display(r.error()); }

using engine::testing_support::run_ok;

// Goes through the real command, so the input is interpreted as typed text would be, and each call
// adds to the undo list. Tests that count undo entries must take their baseline afterwards.
void set(Engine& engine, std::string_view a1, std::string_view input) {
  run_ok(engine, "cell.set", json{{"cell", a1}, {"input", input}});
}

// Reads the first sheet of the first document. The parsed reference is dereferenced unchecked, so
// `a1` must be a valid cell reference.
std::string input_at(Engine& engine, std::string_view a1) {
  core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_input_text_at(*engine.documents[0].workbook->sheets[0], c.row, c.col);
}

// Keeps the order of the report and its repeats, so a word found twice is listed twice.
std::vector<std::string> reported_words(const json& result) {
  std::vector<std::string> words;
  for (const json& issue : result.at("issues")) words.push_back(issue.at("word"));
  return words;
}

TEST(Spelling, ReportsIssuesWithSuggestions) {
  Engine engine = engine_with_words("the\nreport\neh\r\nte\n");
  set(engine, "A1", "Teh NASA report");
  set(engine, "B2", "teh");
  json result = run_ok(engine, "review.spelling", json::object());
  // NASA is skipped for being all capitals, and `report` is in the list. `Teh` is one edit from
  // `eh`, `te` and `the`, and its capital initial is carried over to each suggestion. The `\r`
  // after `eh` in the list must not become part of the word.
  EXPECT_EQ(result, json::parse(R"({"done": false, "issues": [
      {"cell": "A1", "suggestions": ["Eh", "Te", "The"], "word": "Teh"},
      {"cell": "B2", "suggestions": ["eh", "te", "the"], "word": "teh"}]})"));
  // Object members come out in byte order of their keys.
  EXPECT_TRUE(result.dump().starts_with(R"({"done":false,"issues":[{"cell":"A1","suggestions":)"))
      << result.dump();
}

TEST(Spelling, CleanSheetIsDone) {
  Engine engine = engine_with_words("report\n");
  set(engine, "A1", "report");
  EXPECT_EQ(run_ok(engine, "review.spelling", json::object()), json::parse(R"({"done": true, "issues": []})"));
  // A sheet without cells has nothing to check.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(run_ok(engine, "review.spelling", json::object()), json::parse(R"({"done": true, "issues": []})"));
}

TEST(Spelling, WordsOfACellText) {
  struct Case {
    std::string text;
    std::vector<std::string_view> words;
  };
  // Apostrophes are stripped at the ends of a word but kept inside it. A run of nothing but
  // apostrophes still yields an empty word, whereas an empty text yields no word at all.
  const std::vector<Case> cases = {
      {"'quoted'", {"quoted"}},
      {"don't", {"don't"}},
      {"abc123def", {"abc", "def"}},
      {"well-known, fine.", {"well", "known", "fine"}},
      {"it\u2019s", {"it", "s"}},  // the typographic apostrophe separates
      {"na\u00efve caf\u00e9", {"na\u00efve", "caf\u00e9"}},
      {"\u00aaa", {"\u00aaa"}},  // U+00AA is alphabetic
      {"a\u00b2b", {"a", "b"}},  // superscript two is not
      {"'' x", {"", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> words = split_words(c.text);
    EXPECT_EQ(words, c.words) << c.text;
  }

  struct Examined {
    std::string_view word;
    bool examined;
  };
  // Single letters, words all in capitals, words with letters beyond ASCII and the empty word are
  // left unexamined. The apostrophe in `DON'T` takes it out of the all-capitals exemption, so it
  // is examined.
  const Examined examined[] = {
      {"I", false}, {"a", false}, {"NASA", false}, {"OK", false},   {"na\u00efve", false},
      {"Ok", true}, {"ab", true}, {"DON'T", true}, {"don't", true}, {"", false},
  };
  for (const Examined& e : examined) EXPECT_EQ(is_examined_word(e.word), e.examined) << e.word;
}

TEST(Spelling, CorrectWordRules) {
  WordList list = WordList::from_text("walk\nbake\ncity\nti\n");
  const std::vector<std::string> dictionary = {"Zorp"};
  struct Case {
    std::string_view word;
    bool correct;
  };
  // An ending is accepted by its form, whether or not the result is a real word, so `walkly` and
  // `cityes` pass. `cities` is traced back to `city`, and `baking` to `bake` with its e restored.
  // `ti` is too short to take endings, so `ties` and `tis` fail. The user's own word `Zorp`
  // matches in either case but takes no endings, so `zorps` fails.
  const Case cases[] = {
      {"walk", true},    {"Walk", true},   {"WALKs", true},   {"walks", true},  {"walked", true},
      {"walking", true}, {"walker", true}, {"walkers", true}, {"walk's", true}, {"walkly", true},
      {"baked", true},   {"baking", true}, {"bakes", true},   {"cities", true}, {"zorp", true},
      {"ZORP", true},    {"ties", false},  {"tis", false},    {"walkz", false}, {"bakeds", false},
      {"cityes", true},  {"zorps", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_correct_word(c.word, list, dictionary), c.correct) << c.word;
}

TEST(Spelling, Suggestions) {
  WordList list = WordList::from_text("cart\ncast\ncoat\nact\nat\nca\nchat\ncut\nscat\ncab\n");
  // Of the ten listed one-edit forms, the first six in byte order.
  EXPECT_EQ(spelling_suggestions("cat", list),
            (std::vector<std::string>{"act", "at", "ca", "cab", "cart", "cast"}));
  // `cat` itself is not listed, so swapping letters finds nothing. Dropping the t gives `ca`,
  // which gets the capital of the word asked about.
  EXPECT_EQ(spelling_suggestions("Cta", list), (std::vector<std::string>{"Ca"}));
  EXPECT_EQ(spelling_suggestions("caat", WordList::from_text("cat\n")), (std::vector<std::string>{"cat"}));
  EXPECT_EQ(spelling_suggestions("xyzzy", list), std::vector<std::string>{});

  // 64 letters still get suggestions, 65 never do.
  std::string long_word(64, 'q');
  WordList long_list = WordList::from_text(std::string(63, 'q') + "\n");
  // Removing any one of the 64 letters gives the same listed word, so a size of 1 also shows that
  // equal suggestions are merged.
  EXPECT_EQ(spelling_suggestions(long_word, long_list).size(), 1u);
  EXPECT_TRUE(spelling_suggestions(long_word + "q", long_list).empty());

  Engine engine = engine_with_words(std::string(64, 'q') + "\n");
  set(engine, "A1", std::string(65, 'q'));
  // The 64-letter word in the list is only one deletion away, yet the length limit wins: the word
  // is still reported as an issue, with an empty array of suggestions.
  EXPECT_EQ(run_ok(engine, "review.spelling", json::object()).at("issues")[0].at("suggestions"), json::array());
}

TEST(Spelling, SkipsCellsThatAreNotTypedText) {
  Engine engine = engine_with_words("word\n");
  set(engine, "A1", "12");
  set(engine, "A2", "TRUE");
  set(engine, "A3", "#N/A");
  set(engine, "A4", "=\"zzyzx\"");
  set(engine, "A5", "=A9&\"qqxq\"");
  set(engine, "A6", "wrod");
  // Numbers, booleans, error values and formulas are passed over, including formulas whose result
  // is a misspelt text. Only A6 holds typed text.
  EXPECT_EQ(reported_words(run_ok(engine, "review.spelling", json::object())), std::vector<std::string>{"wrod"});
}

TEST(Spelling, RangeAndSheetParameters) {
  Engine engine = engine_with_words("fine\n");
  set(engine, "A1", "aaxx");
  set(engine, "B1", "bbxx");
  set(engine, "B2", "ccxx dd\u00e9 ddxx");
  set(engine, "C3", "eexx");

  EXPECT_EQ(reported_words(run_ok(engine, "review.spelling", json::object())),
            (std::vector<std::string>{"aaxx", "bbxx", "ccxx", "ddxx", "eexx"}));
  EXPECT_EQ(reported_words(run_ok(engine, "review.spelling", json{{"range", "B1:C2,C3"}})),
            (std::vector<std::string>{"bbxx", "ccxx", "ddxx"}));
  json issues = run_ok(engine, "review.spelling", json{{"range", "B2"}}).at("issues");
  EXPECT_EQ(issues[1].at("cell"), "B2");
  // The sheet is found by its name in lower case, and it is the same one that is checked when no
  // sheet is given.
  EXPECT_EQ(run_ok(engine, "review.spelling", json{{"sheet", "sheet1"}}),
            run_ok(engine, "review.spelling", json::object()));

  CommandResult bad = engine_execute(engine, "review.spelling", json{{"range", "B2:"}});
  EXPECT_EQ(error_of(bad), "invalid parameters for `range`: not a range: `B2:`");
  CommandResult no_sheet = engine_execute(engine, "review.spelling", json{{"sheet", "Nope"}});
  EXPECT_EQ(error_of(no_sheet), "invalid parameters for `sheet`: no sheet named `Nope`");
}

TEST(Spelling, StopsAfterTheCellThatReachesTheLimit) {
  Engine engine = engine_with_words("fine\n");
  json column = json::array();
  // Each inner array is one row with one value, so the 600 words fill A1 to A600, one issue per
  // cell.
  for (int i = 0; i < 600; ++i) column.push_back(json::array({"qqxq"}));
  run_ok(engine, "range.setValues", json{{"range", "A1"}, {"values", column}});
  json result = run_ok(engine, "review.spelling", json::object());
  EXPECT_EQ(result.at("issues").size(), 500u);
  EXPECT_EQ(result.at("issues")[499].at("cell"), "A500");

  // 499 single issues, then a cell with three: all three are kept.
  run_ok(engine, "cell.set", json{{"cell", "A500"}, {"input", "qqxq qqxq qqxq"}});
  result = run_ok(engine, "review.spelling", json::object());
  // The limit is tested between cells, not between issues, so a report can exceed 500: here it is
  // 499 + 3 = 502.
  EXPECT_EQ(result.at("issues").size(), 502u);
  EXPECT_EQ(result.at("issues")[501].at("cell"), "A500");
}

TEST(Spelling, UserDictionary) {
  Engine engine = engine_with_words("the\n");
  set(engine, "A1", "teh Teh tEh");
  EXPECT_EQ(run_ok(engine, "review.addToDictionary", json{{"word", "Teh"}}), json(nullptr));
  EXPECT_EQ(run_ok(engine, "review.addToDictionary", json{{"word", "teh"}}), json(nullptr));
  run_ok(engine, "review.addToDictionary", json{{"word", " Space "}});
  run_ok(engine, "review.addToDictionary", json{{"word", ""}});
  // `teh` adds nothing because `Teh` already covers it with case folded. Otherwise words are
  // stored as given: spaces are not trimmed and the empty text is accepted.
  EXPECT_EQ(engine.prefs.user_dictionary, (std::vector<std::string>{"Teh", " Space ", ""}));
  // One entry covers `teh`, `Teh` and `tEh` alike.
  EXPECT_EQ(run_ok(engine, "review.spelling", json::object()).at("done"), true);
  EXPECT_EQ(engine.journal[engine.journal.size() - 1].id, "review.addToDictionary");

  EXPECT_EQ(error_of(engine_execute(engine, "review.addToDictionary", json::object())),
            "invalid parameters for `review.addToDictionary`: missing `word`");
  EXPECT_EQ(error_of(engine_execute(engine, "review.addToDictionary", json{{"word", 5}})),
            "invalid parameters for `review.addToDictionary`: `word` must be a text");
}

TEST(Spelling, ChangeOneCell) {
  Engine engine = engine_with_words("the\n");
  set(engine, "A1", "teh teh");
  set(engine, "A2", "Teh");
  run_ok(engine, "review.changeSpelling", json{{"cell", "A1"}, {"word", "teh"}, {"to", "the"}});
  // Without `all`, only the first occurrence in the cell changes.
  EXPECT_EQ(input_at(engine, "A1"), "the teh");
  // Case must match: the cell is entered again unchanged.
  run_ok(engine, "review.changeSpelling", json{{"cell", "A2"}, {"word", "teh"}, {"to", "the"}});
  EXPECT_EQ(input_at(engine, "A2"), "Teh");
  // An empty position is entered with the empty text.
  json result = run_ok(engine, "review.changeSpelling", json{{"cell", "$C$9"}, {"word", "teh"}, {"to", "the"}});
  EXPECT_EQ(input_at(engine, "C9"), "");
  // The answer is cell.set's own.
  EXPECT_EQ(result, run_ok(engine, "cell.set", json{{"cell", "C9"}, {"input", ""}}));
}

// A text that would read as a formula, a boolean or a number stays text
// with its word changed.
TEST(Spelling, ChangeKeepsATextText) {
  Engine engine = engine_with_words("the\n");
  const model::Sheet* sheet = nullptr;
  auto value = [&](std::string_view a1) {
    // The sheet is looked up again on each call, so no pointer is held across a command that edits
    // the workbook.
    sheet = &*engine.documents[0].workbook->sheets[0];
    const core::CellRef c = *core::parse_cell_ref(a1);
    return model::cell_value(*sheet, c.row, c.col);
  };
  set(engine, "A1", "'=teh+1");
  set(engine, "A2", "'TRUE");
  set(engine, "A3", "'1/2 teh");
  run_ok(engine, "review.changeSpelling", json{{"cell", "A1"}, {"word", "teh"}, {"to", "the"}});
  EXPECT_EQ(value("A1"), core::Value::text("=the+1"));
  run_ok(engine, "review.changeSpelling", json{{"cell", "A2"}, {"word", "teh"}, {"to", "the"}});
  // `teh` does not occur here, but the cell is still entered again. If the text went in bare, it
  // would come back as a boolean.
  EXPECT_EQ(value("A2"), core::Value::text("TRUE"));
  run_ok(engine, "review.changeSpelling", json{{"cell", "A3"}, {"word", " teh"}, {"to", ""}});
  // The word may include a space and the replacement may be empty. What is left, `1/2`, would no
  // longer be text if it were entered as plain input.
  EXPECT_EQ(value("A3"), core::Value::text("1/2"));
}

TEST(Spelling, ChangeUndoesInOneStep) {
  Engine engine = engine_with_words("the\n");
  set(engine, "A1", "a teh b");
  // Taken after the setup, because `cell.set` adds an undo entry of its own.
  const size_t undo_before = engine.documents[0].undo.size();
  run_ok(engine, "review.changeSpelling", json{{"cell", "A1"}, {"word", "teh"}, {"to", "the"}});
  EXPECT_EQ(input_at(engine, "A1"), "a the b");
  // One entry, under the command the user ran: not "Enter Cell" as well.
  ASSERT_EQ(engine.documents[0].undo.size(), undo_before + 1);
  EXPECT_EQ(engine.documents[0].undo.back().label, "Change");
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(input_at(engine, "A1"), "a teh b");
}

TEST(Spelling, ChangeParameterErrors) {
  Engine engine = engine_with_words("the\n");
  struct Case {
    json params;
    std::string error;
  };
  // Parameters are checked in the order `word`, `to`, `cell`, and the first problem is the one
  // reported. `all` set to false counts as absent, so `cell` is still required. A0 is refused
  // because rows start at 1.
  const std::vector<Case> cases = {
      {json::object(), "invalid parameters for `review.changeSpelling`: missing `word`"},
      {json{{"to", "x"}}, "invalid parameters for `review.changeSpelling`: missing `word`"},
      {json{{"word", "x"}, {"to", 1}}, "invalid parameters for `review.changeSpelling`: `to` must be a text"},
      {json{{"word", "x"}, {"to", "y"}}, "invalid parameters for `review.changeSpelling`: missing `cell`"},
      {json{{"word", "x"}, {"to", "y"}, {"all", false}},
       "invalid parameters for `review.changeSpelling`: missing `cell`"},
      {json{{"word", "x"}, {"to", "y"}, {"cell", "A0"}},
       "invalid parameters for `cell`: invalid cell reference `A0` for `cell`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(engine_execute(engine, "review.changeSpelling", c.params)), c.error) << c.params;
  }
}

TEST(Spelling, ChangeAllRunsReplace) {
  // The same replacement run directly and through the spelling change must
  // agree, whether or not this build has the replace command.
  auto prepared = [] {
    // Built twice, so that each command edits an engine of its own and neither sees the other's
    // changes.
    Engine engine = engine_with_words("the\n");
    set(engine, "A1", "teh teh");
    set(engine, "B1", "Teh");
    return engine;
  };
  Engine direct = prepared();
  Engine changed = prepared();
  CommandResult want = engine_execute(
      direct, "edit.replace", json{{"what", "teh"}, {"with", "the"}, {"matchCase", true}, {"all", true}});
  // Z1 is empty and is passed only to show that `cell` plays no part when `all` is true.
  CommandResult got = engine_execute(changed, "review.changeSpelling",
                                     json{{"word", "teh"}, {"to", "the"}, {"all", true}, {"cell", "Z1"}});
  ASSERT_EQ(got.ok(), want.ok()) << error_of(got) << " / " << error_of(want);
  // When both fail, the errors must be equal, and there is no changed cell left to compare.
  if (!got.ok()) {
    EXPECT_EQ(got.error(), want.error());
    return;
  }
  EXPECT_EQ(got.value(), want.value());
  EXPECT_EQ(input_at(changed, "A1"), "the the");
  EXPECT_EQ(input_at(changed, "B1"), "Teh");
  run_ok(changed, "edit.undo", json::object());
  EXPECT_EQ(input_at(changed, "A1"), "teh teh");
}

TEST(Spelling, ChangeAllReplacesEveryOccurrenceWithItsCase) {
  Engine engine = engine_with_words("the\n");
  set(engine, "A1", "teh teh");
  set(engine, "B1", "Teh");
  set(engine, "C1", "xteh");
  json result = run_ok(engine, "review.changeSpelling",
                    json{{"word", "teh"}, {"to", "the"}, {"all", true}, {"cell", "A1"}});
  // The count is of cells, not occurrences: A1 holds two and C1 one, which makes three
  // replacements in two cells. `xteh` changes because a match inside a longer word counts too.
  EXPECT_EQ(result, (json{{"replaced", 2}}));
  EXPECT_EQ(input_at(engine, "A1"), "the the");
  EXPECT_EQ(input_at(engine, "B1"), "Teh");
  EXPECT_EQ(input_at(engine, "C1"), "xthe");
  // One undo takes back the changes in both cells.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(input_at(engine, "A1"), "teh teh");
  EXPECT_EQ(input_at(engine, "C1"), "xteh");
}

TEST(Spelling, Thesaurus) {
  // `running` is looked up by its first five letters, `runni`, so `run`, `runs` and `ruin` do not
  // qualify. The loop adds thirty different words with that stem, more than enough to reach the
  // cap of 20.
  std::string words = "running\nrunnier\nrunniest\nrunning's\nrunningmates\nrun\nruns\nruin\n";
  for (int i = 0; i < 30; ++i)
    words += "runni" + std::string(1, char('a' + (i % 26))) + (i >= 26 ? "x" : "") + "\n";
  Engine engine = engine_with_words(words);
  json related = run_ok(engine, "review.thesaurus", json{{"word", "Running"}});
  ASSERT_EQ(related.size(), 20u);
  EXPECT_EQ(related[0], "runnia");
  for (const json& w : related) {
    std::string s = w;
    // The word itself is left out, and 11 is its seven letters plus the four that may be added.
    // `runningmates` has 12 and is too long.
    EXPECT_TRUE(s.starts_with("runni") && s != "running" && s.size() <= 11) << s;
  }
  EXPECT_EQ(related.dump().find("runningmates"), std::string::npos);

  EXPECT_EQ(run_ok(engine, "review.thesaurus", json{{"word", "ab"}}), json::array());
  EXPECT_EQ(error_of(engine_execute(engine, "review.thesaurus", json{{"word", 7}})),
            "invalid parameters for `review.thesaurus`: `word` must be a text");
  // A missing `word` gives an empty list, while one of the wrong type is an error.
  EXPECT_EQ(run_ok(engine, "review.thesaurus", json::object()), json::array());
  // Three letters keep all three as the stem; at most four bytes are added.
  Engine small = engine_with_words("run\nruns\nrunning\nrunningmates\nruin\n");
  // `running` just fits, with 3 + 4 = 7 letters. `run` is the word asked about, `runningmates` is
  // too long and `ruin` lacks the stem.
  EXPECT_EQ(run_ok(small, "review.thesaurus", json{{"word", "RUN"}}), json::parse(R"(["running", "runs"])"));
  // Case is folded beyond ASCII too.
  Engine accented = engine_with_words("\u00e9t\u00e9s\n\u00c9t\u00e9e\n");
  EXPECT_EQ(run_ok(accented, "review.thesaurus", json{{"word", "\u00c9T\u00c9"}}),
            json::parse("[\"\u00e9t\u00e9e\", \"\u00e9t\u00e9s\"]"));
}

TEST(Spelling, WithoutAWordList) {
  Engine engine = testing_support::engine_with_blank();
  // A path that cannot be read and a file without words both count as having no list.
  engine.word_list_paths = {(fs::path(::testing::TempDir()) / "no-such-word-list").string(),
                            word_list_file("")};
  shared_word_list(engine.word_list_paths);
  fs::remove(engine.word_list_paths[1]);
  set(engine, "A1", "teh");
  // Run twice because the outcome of the first load is kept: the second call must report the same
  // error, not a sheet without issues.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(error_of(engine_execute(engine, "review.spelling", json::object())),
              "No dictionary is available on this system (Varnell uses the system word list).");
  }
  // The thesaurus answers with an empty list where the spelling check gives an error.
  EXPECT_EQ(run_ok(engine, "review.thesaurus", json{{"word", "running"}}), json::array());
}

TEST(Spelling, WordListLoading) {
  // The first file that reads wins; one that is not UTF-8 is passed over.
  const std::string bad = word_list_file("caf\xe9\n");
  // Spaces and the `\r` around a word are trimmed, letters are lowered, beyond ASCII too, and
  // blank lines add no word, which gives the size of 3 below.
  const std::string good = word_list_file("  Apple \r\nBANANA\n\u00c9T\u00c9\n\n");
  const std::string later = word_list_file("cherry\n");
  const std::vector<std::string> paths = {"/nonexistent/words", bad, good, later};
  WordList list = load_word_list(paths);
  EXPECT_TRUE(list.contains("apple"));
  EXPECT_TRUE(list.contains("banana"));
  EXPECT_TRUE(list.contains("\u00e9t\u00e9"));
  EXPECT_FALSE(list.contains("cherry"));
  EXPECT_FALSE(list.contains("caf"));
  EXPECT_EQ(list.size(), 3u);
  // Comparing addresses shows that the same paths give the same list object, not an equal copy
  // loaded again.
  EXPECT_EQ(&shared_word_list(paths), &shared_word_list(paths));
  for (const std::string& path : {bad, good, later}) fs::remove(path);
}

TEST(Spelling, NeedsAWorkbook) {
  Engine engine = engine_new();
  // The list cannot be loaded either, yet the expected message is about the workbook, so that
  // check comes first.
  engine.word_list_paths = {"/nonexistent/words"};
  for (const char* id :
       {"review.spelling", "review.addToDictionary", "review.changeSpelling", "review.thesaurus"}) {
    // One set of parameters serves all four commands, so that a missing parameter cannot be the
    // cause of the refusal.
    EXPECT_EQ(error_of(engine_execute(engine, id, json{{"word", "teh"}, {"to", "the"}, {"cell", "A1"}})),
              std::string("command `") + id + "` is not available right now: no workbook open");
  }
}

}  // namespace
}  // namespace engine
