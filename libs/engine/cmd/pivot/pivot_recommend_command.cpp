// Proposing PivotTable layouts for a source, and creating the one chosen.

#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "pivot/recommend.h"
#include "pivot/source_read.h"

namespace engine {

// Suggests PivotTables for a source and, when `apply` holds an index, creates that one through
// `cmd_insert_pivot_table`. The suggestions are worked out anew on each call, so the index refers
// to the list the current source yields.
Outcome<std::string> default_pivot_source(const Engine& engine, const nlohmann::json& params);

CommandResult cmd_recommended_pivot_tables(Engine& engine, const nlohmann::json& params) {
  Outcome<std::string> text = default_pivot_source(engine, params);
  if (!text) return std::move(text).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  core::Result<pivot::PivotSource> source = pivot::pivot_build_source(wb, text.value(), wb.active_sheet);
  if (!source) return failed_error(source.error());
  nlohmann::json suggestions = pivot::recommend_pivot_tables(wb, *source);

  std::optional<uint64_t> apply;
  if (params.is_object() && params.contains("apply")) {
    const nlohmann::json& a = params["apply"];
    // JSON integers include the unsigned ones, so 3 passes both tests with the same value.
    // Negative, fractional or non-numeric input leaves `apply` empty, and the call then just lists
    // the suggestions.
    if (a.is_number_unsigned()) apply = a.get<uint64_t>();
    if (a.is_number_integer() && a.get<int64_t>() >= 0) apply = uint64_t(a.get<int64_t>());
  }
  if (!apply) return nlohmann::json{{"source", text.value()}, {"suggestions", std::move(suggestions)}};
  // Indexes start at 0, so with three suggestions 2 is the last one accepted.
  if (*apply >= suggestions.size())
    return invalid_params_error("insert.recommendedPivotTables", "no suggestion with that index");
  const nlohmann::json& chosen = suggestions[size_t(*apply)];
  nlohmann::json forwarded = {{"source", text.value()}};
  // An area the suggestion leaves out is passed as an empty array.
  for (const char* key : {"rows", "columns", "values"})
    forwarded[key] = chosen.contains(key) ? chosen[key] : nlohmann::json::array();
  // Only these two options of the caller are passed on, and only if present; the fields come from
  // the suggestion alone.
  for (const char* key : {"destination", "replace"})
    if (params.contains(key)) forwarded[key] = params[key];
  CommandResult made = cmd_insert_pivot_table(engine, forwarded);
  if (!made) return made;
  nlohmann::json result = std::move(made).value();
  result["suggestion"] = chosen;
  return result;
}

}  // namespace engine
