#include "docjson/record_grid.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/cell_error.h"
#include "model/sheet_cells.h"

namespace docjson {
namespace {

// Brackets inside strings do not count; an escaped quote does not end one.
bool too_deeply_nested(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth >= kMaxGridNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::variant<nlohmann::json, RecordGridError> json_records_grid(std::string_view text) {
  // A million nested arrays would cost memory and time for nothing a sheet
  // can show. Counted before parsing: the parser's filtering callback costs
  // a walk over the parent at each closing bracket.
  if (too_deeply_nested(text)) return RecordGridError{"the records are nested too deeply", std::nullopt};
  nlohmann::json array;
  try {
    array = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // The reader's own text follows its "[json.exception...] ... column N: "
    // prefix; the position is told again by the caller in the house form.
    std::string_view what = e.what();
    if (const size_t colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    return RecordGridError{std::string(what), e.byte > 0 ? std::optional<size_t>(e.byte - 1) : std::nullopt};
  }
  if (!array.is_array()) return RecordGridError{"the text is not a JSON array", std::nullopt};
  if (array.size() > kMaxGridRecords) return RecordGridError{"too many records", std::nullopt, true};

  std::vector<const std::string*> header;
  std::unordered_map<std::string_view, size_t> column_of;
  for (const nlohmann::json& record : array) {
    if (!record.is_object()) continue;
    for (auto it = record.begin(); it != record.end(); ++it)
      if (column_of.try_emplace(it.key(), header.size()).second) header.push_back(&it.key());
  }

  nlohmann::json grid = nlohmann::json::array();
  grid.get_ref<nlohmann::json::array_t&>().reserve(array.size() + 1);
  nlohmann::json names = nlohmann::json::array();
  for (const std::string* name : header) names.push_back(*name);
  grid.push_back(std::move(names));
  for (nlohmann::json& record : array) {
    nlohmann::json row(nlohmann::json::value_t::array);
    row.get_ref<nlohmann::json::array_t&>().resize(header.size());
    if (record.is_object())
      for (auto it = record.begin(); it != record.end(); ++it)
        row[column_of.at(it.key())] = std::move(it.value());
    grid.push_back(std::move(row));
  }
  return grid;
}

nlohmann::json sheet_value_grid(const model::Sheet& sheet, const core::RangeRef& rect) {
  nlohmann::json grid = nlohmann::json::array();
  for (uint32_t r = rect.start.row; r <= rect.end.row; ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (uint32_t c = rect.start.col; c <= rect.end.col; ++c) {
      const core::Value value = model::cell_value(sheet, r, c);
      if (value.is_number() && std::isfinite(value.as_number()))
        row.push_back(value.as_number());
      else if (value.is_bool())
        row.push_back(value.as_bool());
      else if (value.is_error())
        row.push_back(std::string(core::error_display_text(value.as_error())));
      else if (value.is_text())
        row.push_back(std::string(value.as_text()));
      else
        row.push_back(nullptr);
    }
    grid.push_back(std::move(row));
  }
  return grid;
}

}  // namespace docjson
