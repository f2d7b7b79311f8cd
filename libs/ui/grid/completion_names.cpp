/*
 * Turns the engine's worksheet function listing into one English list and derives the Spanish list
 * from it entry by entry, so both keep the same order and length. The Spanish list lives in a memo
 * the caller owns, and the returned reference points either into that memo or at the English list.
 */
#include "ui/grid/completion_names.h"

#include <nlohmann/json.hpp>

#include "core/function_names.h"
#include "engine/cmd/formulas/formula_commands.h"
#include "engine/document.h"
#include "model/workbook.h"

namespace ui::grid {

namespace {

std::vector<std::string> build_english_names() {
  std::vector<std::string> names;
  for (const nlohmann::json& entry : engine::list_worksheet_functions()) {
    auto name = entry.find("name");
    if (name != entry.end() && name->is_string()) names.push_back(name->get<std::string>());
  }
  return names;
}

}  // namespace

const std::vector<std::string>& english_function_names() {
  static const std::vector<std::string> names = build_english_names();
  return names;
}

std::vector<std::string> spanish_function_names(const model::Workbook& book, size_t sheet) {
  std::vector<std::string> names;
  names.reserve(english_function_names().size());
  for (const std::string& english : english_function_names()) {
    std::string_view shown = core::localize_function_name(true, english);
    // Names that translation leaves unchanged skip the workbook lookups.
    if (shown != english &&
        (model::find_defined_name(book, shown, sheet) || model::find_table_by_name(book, shown)))
      shown = english;
    names.emplace_back(shown);
  }
  return names;
}

const std::vector<std::string>& completion_function_names(CompletionNames& memo, const engine::Engine& engine,
                                                          bool spanish) {
  if (!spanish) return english_function_names();
  const engine::Document* doc = engine::active_document_or_null(engine);
  // Without a document there is no workbook to check for clashes, so Spanish falls back to English
  // too.
  if (!doc) return english_function_names();
  // The built flag is tested apart from the ids because a fresh memo holds 0 and 0, which could
  // match a real document.
  if (!memo.built || memo.document != doc->id || memo.version != doc->version) {
    memo.names = spanish_function_names(*doc->workbook, doc->workbook->active_sheet);
    memo.built = true;
    memo.document = doc->id;
    memo.version = doc->version;
  }
  return memo.names;
}

}  // namespace ui::grid
