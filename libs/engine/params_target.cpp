// The sheet, cell and ranges a command works on.

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/quoted_argument.h"
#include "engine/params.h"
#include "model/workbook.h"

namespace engine {

namespace {

std::optional<uint64_t> non_negative_integer(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return uint64_t(v.get<int64_t>());
  return std::nullopt;
}

// "range" when it is a string, else "cell" when it is a string.
std::optional<std::string_view> target_text(const nlohmann::json& params) {
  if (auto range = params_str(params, "range")) return range;
  return params_str(params, "cell");
}

}  // namespace

Outcome<size_t> resolve_sheet_param(const model::Workbook* workbook, const nlohmann::json& params) {
  if (!workbook) return no_workbook_error();
  if (!params.is_object()) return workbook->active_sheet;
  if (auto it = params.find("sheet"); it != params.end()) {
    if (it->is_string()) {
      const std::string& name = it->get_ref<const std::string&>();
      if (auto index = model::sheet_index_by_name(*workbook, name)) return *index;
      return invalid_params_error_owned("sheet",
                                        fmt::format("no sheet named `{}`", core::quoted_argument(name)));
    }
    // A number that is no index names no sheet: falling back to another
    // sheet would change the wrong one. Other types are left to the command
    // (home.clearRules takes true for the whole sheet).
    if (it->is_number()) {
      const std::optional<uint64_t> index = non_negative_integer(*it);
      if (index && *index < workbook->sheets.size()) return size_t(*index);
      return invalid_params_error("sheet", "no such sheet");
    }
  }
  if (auto text = target_text(params)) {
    SheetPrefixSplit split = split_sheet_prefix(*text);
    if (split.sheet) {
      if (auto index = model::sheet_index_by_name(*workbook, *split.sheet)) return *index;
      return invalid_params_error_owned(
          "range", fmt::format("no sheet named `{}`", core::quoted_argument(*split.sheet)));
    }
  }
  return workbook->active_sheet;
}

Outcome<std::optional<core::CellRef>> parse_cell_param(const model::Workbook* workbook,
                                                       const nlohmann::json& params, std::string_view key,
                                                       size_t sheet_index) {
  if (!params.is_object()) return std::optional<core::CellRef>();
  auto it = params.find(key);
  if (it == params.end() || it->is_null()) return std::optional<core::CellRef>();
  if (!it->is_string()) {
    return invalid_params_error_owned(
        "cell", fmt::format("invalid cell reference `{}` for `{}`", core::quoted_argument(it->dump()), key));
  }
  const std::string& text = it->get_ref<const std::string&>();
  SheetPrefixSplit split = split_sheet_prefix(text);
  // The address is checked before the sheet, so a bad address on a wrong
  // sheet reports the address.
  auto cell = core::parse_cell_ref(split.reference);
  if (!cell) {
    return invalid_params_error_owned(
        "cell", fmt::format("invalid cell reference `{}` for `{}`", core::quoted_argument(text), key));
  }
  if (split.sheet) {
    if (!workbook) return no_workbook_error();
    auto index = model::sheet_index_by_name(*workbook, *split.sheet);
    if (!index || *index != sheet_index) {
      return invalid_params_error_owned(
          "cell", fmt::format("`{}` for `{}` names a sheet other than the one this command works on",
                              core::quoted_argument(text), key));
    }
  }
  return std::optional<core::CellRef>(*cell);
}

Outcome<std::optional<core::CellRef>> parse_cell_param_active(const model::Workbook* workbook,
                                                              const nlohmann::json& params,
                                                              std::string_view key) {
  if (!workbook) return no_workbook_error();
  return parse_cell_param(workbook, params, key, workbook->active_sheet);
}

namespace {

Outcome<std::vector<core::RangeRef>> ranges_of_text(std::string_view text) {
  std::string_view rest = split_sheet_prefix(text).reference;
  std::vector<core::RangeRef> ranges;
  for (;;) {
    size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    auto range = core::parse_range_ref(piece);
    if (!range)
      return invalid_params_error_owned("range",
                                        fmt::format("not a range: `{}`", core::quoted_argument(piece)));
    ranges.push_back(*range);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ranges;
}

}  // namespace

Outcome<std::vector<core::RangeRef>> resolve_ranges(const Selection* selection,
                                                    const nlohmann::json& params) {
  if (auto text = target_text(params)) return ranges_of_text(*text);
  if (!selection) return no_workbook_error();
  return selection->ranges;
}

Outcome<std::vector<core::RangeRef>> range_param(const nlohmann::json& params) {
  if (auto text = params_str(params, "range")) return ranges_of_text(*text);
  return std::vector<core::RangeRef>();
}

Outcome<core::RangeRef> first_target_range(const Selection* selection, const nlohmann::json& params) {
  auto ranges = resolve_ranges(selection, params);
  if (!ranges) return std::move(ranges).error();
  if (ranges.value().empty()) return core::RangeRef{{0, 0}, {0, 0}};
  return ranges.value().front();
}

Outcome<model::Sheet*> sheet_mut_or_error(model::Workbook& workbook, size_t sheet_index) {
  model::Sheet* sheet = model::sheet_mut(workbook, sheet_index);
  if (!sheet) return failed_error("no such sheet");
  return sheet;
}

}  // namespace engine
