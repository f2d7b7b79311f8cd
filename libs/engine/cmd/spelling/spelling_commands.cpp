/*
 * Finds words that a word list does not know, changes one of them, and lists words with the same
 * beginning. The check gives each unknown word with its cell and suggestions, which is what a
 * later change command needs to name. Changing a word writes no cell here: it runs the replace
 * command or the cell-set command with parameters built for it. The check and the thesaurus share
 * one word list; when that is empty the check fails, while the thesaurus answers with an empty
 * array.
 */
#include "engine/cmd/spelling/spelling_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "engine/cmd/edit/entry_commands.h"
#include "engine/cmd/find/find_commands.h"
#include "engine/cmd/spelling/spelling_words.h"
#include "engine/cmd/spelling/word_list.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "formula/char_class.h"
#include "formula/text_case.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "numfmt/formula_display.h"

namespace engine {
namespace {

constexpr std::string_view kNoDictionary =
    "No dictionary is available on this system (Varnell uses the system word list).";

// Gives a reference to the list shared for the engine's configured paths, so callers neither copy
// nor own it.
const WordList& engine_word_list(const Engine& engine) { return shared_word_list(engine.word_list_paths); }

// The rectangle to check: the first area of `range` when it is given as a
// text, else the sheet's used range (none: nothing to check).
Outcome<std::optional<core::RangeRef>> spelling_rect(const Engine& engine, const model::Sheet& sheet,
                                                     const nlohmann::json& params) {
  // A `range` that is not a text is passed over in favour of the used range, but a text that
  // cannot be resolved is an error.
  if (params.is_object()) {
    auto it = params.find("range");
    if (it != params.end() && it->is_string()) {
      Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(engine, params);
      if (!ranges) return std::move(ranges).error();
      // An empty optional is a success with nothing to check, unlike the error returned above.
      if (ranges.value().empty()) return std::optional<core::RangeRef>();
      return std::optional<core::RangeRef>(ranges.value().front());
    }
  }
  return model::used_range(sheet);
}

nlohmann::json issue_json(core::CellRef cell, std::string_view word, const WordList& list) {
  nlohmann::json suggestions = nlohmann::json::array();
  for (std::string& s : spelling_suggestions(word, list)) suggestions.push_back(std::move(s));
  nlohmann::json issue = nlohmann::json::object();
  issue["cell"] = core::cell_ref_text(cell);
  issue["suggestions"] = std::move(suggestions);
  issue["word"] = std::string(word);
  return issue;
}

// Copies the text, so that cmd_change_spelling can move it into another command's parameters while
// `params` stays const.
std::optional<std::string> spelling_text_param(const nlohmann::json& params, std::string_view key) {
  std::optional<std::string_view> text = params_str(params, key);
  if (!text) return std::nullopt;
  return std::string(*text);
}

}  // namespace

// Reads the sheet without changing it. There is one issue for each occurrence, so a word
// misspelled in three cells is listed three times, each with its own cell.
CommandResult cmd_spelling(Engine& engine, const nlohmann::json& params) {
  const WordList& list = engine_word_list(engine);
  // A list without words could confirm nothing, so the command fails before it looks at the
  // document.
  if (list.empty()) return failed_error(std::string(kNoDictionary));

  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, sheet_index.value());
  if (!sheet) return invalid_params_error("sheet", "no such sheet");

  Outcome<std::optional<core::RangeRef>> rect = spelling_rect(engine, *sheet, params);
  if (!rect) return std::move(rect).error();

  nlohmann::json issues = nlohmann::json::array();
  // With no rectangle, as on an empty sheet, the issues stay empty and the answer says done.
  if (rect.value()) {
    const std::span<const std::string> dictionary = engine.prefs.user_dictionary;
    for (model::CellCursor cur(sheet->cells, *rect.value()); !cur.done(); cur.advance()) {
      model::CellView cell = cur.cell();
      // A text produced by a formula is passed over too, since its wording could not be changed by
      // entering a corrected text without losing the formula.
      if (cell.has_formula() || !cell.value().is_text()) continue;
      for (std::string_view word : split_words(cell.value().as_text())) {
        if (!is_examined_word(word) || is_correct_word(word, list, dictionary)) continue;
        issues.push_back(issue_json(core::CellRef{cur.row(), cur.col()}, word, list));
      }
      // Tested after a whole cell, so the last cell's words may carry the list past the limit, but
      // no cell is reported in part.
      if (issues.size() >= kMaxSpellingIssues) break;
    }
  }
  nlohmann::json result = nlohmann::json::object();
  result["done"] = issues.empty();
  result["issues"] = std::move(issues);
  return result;
}

// With `all` the replace command does the work and `cell` is not read. Otherwise one occurrence in
// one cell is changed and the cell is entered again. In both cases the answer is that of the
// command run.
CommandResult cmd_change_spelling(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "review.changeSpelling";
  std::optional<std::string> word = spelling_text_param(params, "word");
  if (!word) return invalid_params_error(kId, "missing `word`");
  std::optional<std::string> to = spelling_text_param(params, "to");
  if (!to) return invalid_params_error(kId, "missing `to`");

  if (params_bool(params, "all") == true) {
    nlohmann::json replace = nlohmann::json::object();
    replace["all"] = true;
    // Keeps a correction of "teh" from touching "Teh", which would need a replacement with its own
    // capital.
    replace["matchCase"] = true;
    replace["what"] = std::move(*word);
    replace["with"] = std::move(*to);
    return engine_execute(engine, commands::kEditReplace.id, std::move(replace));
  }

  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  Outcome<std::optional<core::CellRef>> cell = parse_cell_param_active(engine, params, "cell");
  if (!cell) return std::move(cell).error();
  if (!cell.value()) return invalid_params_error(kId, "missing `cell`");
  const core::CellRef at = *cell.value();

  const model::Workbook& workbook = *doc->workbook;
  const model::Sheet* sheet = model::sheet_at(workbook, workbook.active_sheet);
  std::string input = sheet ? model::cell_input_text_at(*sheet, at.row, at.col) : std::string();
  // Finds the first occurrence only. When the word is not in the cell, its text goes on unchanged
  // and no error is given.
  size_t found = input.find(*word);
  if (found != std::string::npos) input.replace(found, word->size(), *to);
  // A text stays text with its word changed.
  if (sheet) input = numfmt::changed_cell_entry(workbook, *sheet, at.row, at.col, std::move(input));

  // Goes through the cell-set command instead of writing to the sheet, which is only read here.
  nlohmann::json set = nlohmann::json::object();
  set["cell"] = core::cell_ref_text(at);
  set["input"] = std::move(input);
  return engine_execute(engine, commands::kCellSet.id, std::move(set));
}

// Related means having the same beginning, not a similar meaning. The word is put in lower case
// first, while the entries are compared as the list holds them.
CommandResult cmd_thesaurus(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string_view> given = params_str(params, "word");
  const std::string w = formula::unicode_lower(given.value_or(std::string_view()));
  nlohmann::json related = nlohmann::json::array();
  // Measured in bytes, so words of one or two ASCII letters give an empty list. A missing word
  // arrives here as an empty text and ends the same way.
  if (w.size() <= 2) return related;

  const WordList& list = engine_word_list(engine);
  // The stem keeps all but the last two characters, and at least three.
  const size_t n = formula::count_utf8_chars(w);
  // "painter" has 7 characters and keeps 5, "paint"; "cats" has 4 and keeps 3, "cat". The test n
  // >= 2 stops the unsigned subtraction from wrapping: a single character of three bytes passes
  // the length test above with n equal to 1.
  const size_t k = std::max<size_t>(3, n >= 2 ? n - 2 : 0);
  // Counts characters but adds up bytes, so the cut falls between characters. The loop also ends
  // with the word when that has fewer than k characters.
  size_t stem_bytes = 0;
  for (size_t taken = 0; taken < k && stem_bytes < w.size(); ++taken) {
    stem_bytes += formula::decode_utf8(w, stem_bytes).len;
  }
  const std::string_view stem = std::string_view(w).substr(0, stem_bytes);

  std::vector<std::string_view> words;
  list.for_each([&](std::string_view entry) {
    // The word itself is left out, and entries may be at most four bytes longer. For "painter"
    // that allows 11 bytes, so "painting" is listed and "paintbrushes", with 12, is not.
    if (entry.starts_with(stem) && entry != w && entry.size() <= w.size() + 4) words.push_back(entry);
  });
  // All the matches are sorted before the cut, so the words kept are the first in byte order,
  // whatever order the list is walked in.
  std::sort(words.begin(), words.end());
  if (words.size() > kMaxThesaurusWords) words.resize(kMaxThesaurusWords);
  // The views point at text held by the word list, so the answer takes its own copies.
  for (std::string_view entry : words) related.push_back(std::string(entry));
  return related;
}

namespace commands {

constexpr ParamDef kReviewSpellingParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// Sets neither `journal` nor `undo`, unlike the change command, because its handler edits nothing.
const CommandDef kReviewSpelling = {
    .id = "review.spelling",
    .label = "Spelling",
    .shortcut = "F7",
    .ribbon = {"Review", "Proofing"},
    .doc = R"~({range?, sheet?} → misspelled words with cells and suggestions)~",
    .params = kReviewSpellingParams,
    .handler = cmd_spelling,
};

constexpr ParamDef kReviewChangeSpellingParams[] = {
    {.name = "cell", .type = ParamType::Reference, .required = true},
    {.name = "word", .type = ParamType::TextOnly, .required = true},
    {.name = "to", .type = ParamType::TextOnly, .required = true},
    {.name = "all", .type = ParamType::Flag},
};
const CommandDef kReviewChangeSpelling = {
    .id = "review.changeSpelling",
    .label = "Change",
    .doc = R"~({cell, word, to, all?: bool})~",
    .params = kReviewChangeSpellingParams,
    .journal = true,
    .undo = true,
    .handler = cmd_change_spelling,
};

constexpr ParamDef kReviewThesaurusParams[] = {
    {.name = "word", .type = ParamType::TextOnly, .required = true},
};
// Its handler uses the word list alone, so it works without an open document and has nothing to
// undo.
const CommandDef kReviewThesaurus = {
    .id = "review.thesaurus",
    .label = "Thesaurus",
    .ribbon = {"Review", "Proofing"},
    .doc = R"~({word} → related words (words sharing the stem in the dictionary))~",
    .params = kReviewThesaurusParams,
    .handler = cmd_thesaurus,
};

}  // namespace commands

}  // namespace engine
