// A PivotTable's layout, subtotals, grand totals, headers and style.

#include <fmt/format.h>

#include "core/ascii.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/engine.h"
#include "engine/params.h"

namespace engine {
namespace {

// Sets how a PivotTable is laid out and which totals it shows. `cmd_pivot_layout` does the work:
// it gathers the requested options into a `LayoutChange`, resolves the target, then applies the
// options that were given in one `run_pivot_edit` call. The grand totals and subtotals commands
// only translate their own parameters into the names `cmd_pivot_layout` reads and hand over to it,
// so its checks, its result and its error id apply to them as well.
constexpr std::string_view kLayoutId = "pivot.layout";
constexpr size_t kMaxStyleNameBytes = 64;

// An empty member means the setting stays as it is. Plain booleans couldn't express that, since
// false is itself a setting.
struct LayoutChange {
  std::optional<model::PivotLayout> layout;
  std::optional<bool> subtotals;
  std::optional<bool> subtotals_top;
  std::optional<std::string> style;
  std::optional<bool> grand_totals_rows;
  std::optional<bool> grand_totals_cols;
  std::optional<bool> show_headers;
};

// Gives null for a missing key or when `params` isn't an object; otherwise a pointer into
// `params`, possibly to a JSON null.
const nlohmann::json* find_param(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(std::string(key));
  return it == params.end() ? nullptr : &*it;
}

// A value that isn't a boolean counts as not given, so the text "false" changes nothing and raises
// no error.
std::optional<bool> flag(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* v = find_param(params, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::string_view layout_name(model::PivotLayout layout) {
  switch (layout) {
    case model::PivotLayout::Compact:
      return "compact";
    case model::PivotLayout::Outline:
      return "outline";
    case model::PivotLayout::Tabular:
      return "tabular";
  }
  // Reached only for a value outside the three cases above.
  return "compact";
}

}  // namespace

CommandResult cmd_pivot_layout(Engine& engine, const nlohmann::json& params) {
  LayoutChange change;
  // A `layout` that isn't a string is ignored, while an unknown word is refused.
  if (const nlohmann::json* v = find_param(params, "layout"); v && v->is_string()) {
    const std::string word = core::ascii_to_lower(v->get_ref<const std::string&>());
    if (word == "compact")
      change.layout = model::PivotLayout::Compact;
    else if (word == "outline")
      change.layout = model::PivotLayout::Outline;
    else if (word == "tabular")
      change.layout = model::PivotLayout::Tabular;
    else
      return invalid_params_error_owned(kLayoutId,
                                        fmt::format("unknown layout `{}` (compact|outline|tabular)", word));
  }
  // Takes a boolean or a word. A null counts as not given; other types are refused.
  if (const nlohmann::json* v = find_param(params, "subtotals")) {
    if (v->is_boolean()) {
      // Plain true or false leaves the position alone, so subtotals switched off and on again
      // return to the place they had.
      change.subtotals = v->get<bool>();
    } else if (v->is_string()) {
      const std::string word = core::ascii_to_lower(v->get_ref<const std::string&>());
      if (word == "top" || word == "bottom") {
        change.subtotals = true;
        change.subtotals_top = word == "top";
      } else if (word == "none" || word == "off") {
        change.subtotals = false;
      } else {
        return invalid_params_error_owned(kLayoutId,
                                          fmt::format("unknown subtotals `{}` (top|bottom|none)", word));
      }
    } else if (!v->is_null()) {
      return invalid_params_error(kLayoutId, "`subtotals` must be true, false or top|bottom|none");
    }
  }
  if (const nlohmann::json* v = find_param(params, "style"); v && v->is_string()) {
    // The limit is in bytes: a name of exactly 64 passes, and one with multi-byte characters
    // reaches it with fewer characters.
    if (v->get_ref<const std::string&>().size() > kMaxStyleNameBytes)
      return invalid_params_error(kLayoutId, "style name too long");
    change.style = v->get<std::string>();
  }
  change.grand_totals_rows = flag(params, "grandTotalsRows");
  change.grand_totals_cols = flag(params, "grandTotalsCols");
  change.show_headers = flag(params, "showHeaders");
  Outcome<PivotTarget> target = resolve_pivot_target(engine, params);
  if (!target) return std::move(target).error();
  return run_pivot_edit(engine, target.value(), replace_param(params),
                        [&](model::PivotTable& copy, const pivot::PivotSource&) -> Outcome<nlohmann::json> {
                          if (change.layout) {
                            copy.layout = *change.layout;
                            // Choosing tabular moves subtotals to the bottom unless the same call
                            // says otherwise.
                            if (*change.layout == model::PivotLayout::Tabular) copy.subtotals_top = false;
                          }
                          if (change.subtotals) copy.subtotals = *change.subtotals;
                          // Has to follow the layout step so that an explicit position wins:
                          // tabular alone ends with `subtotals_top` false, tabular with subtotals
                          // "top" ends with it true.
                          if (change.subtotals_top) copy.subtotals_top = *change.subtotals_top;
                          if (change.style) copy.style = *change.style;
                          if (change.grand_totals_rows) copy.grand_totals_rows = *change.grand_totals_rows;
                          if (change.grand_totals_cols) copy.grand_totals_cols = *change.grand_totals_cols;
                          if (change.show_headers) copy.show_headers = *change.show_headers;
                          // Reports the layout in force after the edit, also when the call didn't
                          // change it.
                          return nlohmann::json{{"layout", layout_name(copy.layout)}};
                        });
}

CommandResult cmd_pivot_grand_totals(Engine& engine, const nlohmann::json& params) {
  // Starts from all the caller's parameters so that those naming the target get through. Anything
  // but an object is replaced by an empty one, because the keys written below need an object.
  nlohmann::json forwarded = params.is_object() ? params : nlohmann::json::object();
  // A `mode` word sets both directions at once and takes precedence over `rows` and `cols`.
  // "rows", for example, turns row totals on and column totals off.
  if (const nlohmann::json* mode = find_param(params, "mode"); mode && mode->is_string()) {
    const std::string word = core::ascii_to_lower(mode->get_ref<const std::string&>());
    bool rows = false;
    bool cols = false;
    if (word == "on") {
      rows = cols = true;
    } else if (word == "rows") {
      rows = true;
    } else if (word == "cols" || word == "columns") {
      cols = true;
    } else if (word != "off") {
      return invalid_params_error_owned("pivot.grandTotals",
                                        fmt::format("unknown mode `{}` (off|on|rows|columns)", word));
    }
    forwarded["grandTotalsRows"] = rows;
    forwarded["grandTotalsCols"] = cols;
  } else {
    // Without a `mode` each direction stands alone: `rows` false on its own leaves the column
    // totals as they were.
    if (const std::optional<bool> rows = flag(params, "rows")) forwarded["grandTotalsRows"] = *rows;
    if (const std::optional<bool> cols = flag(params, "cols")) forwarded["grandTotalsCols"] = *cols;
  }
  return cmd_pivot_layout(engine, forwarded);
}

CommandResult cmd_pivot_subtotals(Engine& engine, const nlohmann::json& params) {
  const nlohmann::json* mode = find_param(params, "mode");
  // A missing or non-string mode means "top". The word isn't checked here; `cmd_pivot_layout`
  // lowers its case and refuses unknown ones.
  const std::string word = mode && mode->is_string() ? mode->get<std::string>() : std::string("top");
  return cmd_pivot_layout(engine, params_with(params, "subtotals", word));
}

}  // namespace engine
