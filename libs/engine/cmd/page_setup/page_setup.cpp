/*
 * Reads a Page Setup request into a PageSetupChange, applies that to one sheet in a single
 * transaction, and answers with the sheet's resulting print settings. Every field of the change is
 * optional, and an empty one means "leave as is"; settings that can themselves be empty, such as
 * the print area, use a second level of optional to tell "clear" from "not mentioned". All
 * refusals of parameter values happen while the change is being built, so a request with one bad
 * value changes nothing.
 */
#include "engine/cmd/page_setup/page_setup.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "docjson/print_json.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "page_layout/pagination.h"

namespace engine {
namespace {

constexpr std::string_view kPageSetupCommand = "pageLayout.pageSetup";
// The order is shared by index with `change.margins` and the pointer table in apply_page_setup.
// All three must be reordered together, or values land on the wrong side.
constexpr const char* kMarginNames[6] = {"left", "right", "top", "bottom", "header", "footer"};
// The most breaks accepted from one list, for rows and columns alike.
constexpr size_t kMaxBreaks = 1026;

// Text made only of white space gives an empty view. The result points into the argument, so it
// must not outlive it.
std::string_view trim_white(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// None: the key is absent or not text/null (the caller reports it); an
// engaged empty optional: clear; else the parsed range.
enum class RangeRead { Absent, WrongType, Clear, Parsed, Unparsed };
// `out` is written only for Parsed, and `text` only when the value is a string, where it keeps the
// untrimmed original for error messages. Callers can reuse both variables between keys as long as
// they look at the result first. Null, "" and "  " all mean Clear.
RangeRead read_range(const nlohmann::json& params, const char* key, core::RangeRef& out, std::string& text) {
  auto it = params.find(key);
  if (it == params.end()) return RangeRead::Absent;
  if (it->is_null()) return RangeRead::Clear;
  if (!it->is_string()) return RangeRead::WrongType;
  text = it->get<std::string>();
  const std::string_view trimmed = trim_white(text);
  if (trimmed.empty()) return RangeRead::Clear;
  // A sheet name in front of the reference is split off and ignored, so the range applies to the
  // sheet being edited whatever the prefix says.
  auto parsed = core::parse_range_ref(split_sheet_prefix(trimmed).reference);
  if (!parsed) return RangeRead::Unparsed;
  out = *parsed;
  return RangeRead::Parsed;
}

// Accepts white space around the digits and one leading plus, so " +46 " gives 46, while "4.6",
// "-3" and "" give nothing. The limit of ten characters keeps the sum far below the 64-bit
// maximum, so the loop cannot overflow.
std::optional<uint64_t> unsigned_decimal(std::string_view text) {
  text = trim_white(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + uint64_t(c - '0');
  }
  return v;
}

// Callers name the row or column that starts the new page, counting from 1; the list stores that
// number less one. For rows, [91, "46", 1, 46] becomes [45, 90]: 1 is dropped because no break can
// come before the first row, and the repeated 46 is merged. Column "K" is 11 and is stored as 10.
// Entries that cannot be read or lie beyond the limit are skipped without an error.
std::vector<uint32_t> read_breaks(const nlohmann::json& list, bool columns) {
  const uint64_t limit = columns ? 16384 : 1048576;
  std::vector<uint32_t> out;
  for (const auto& e : list) {
    // Counts accepted entries before duplicates are merged, so repeats use up the allowance and
    // the final list can be shorter than the cap.
    if (out.size() >= kMaxBreaks) break;
    std::optional<uint64_t> n;
    if (e.is_number_unsigned() || (e.is_number_integer() && e.get<int64_t>() >= 0)) {
      n = e.get<uint64_t>();
    } else if (e.is_string()) {
      std::string_view t = trim_white(e.get_ref<const std::string&>());
      if (!columns) {
        n = unsigned_decimal(t);
      } else {
        while (!t.empty() && t.front() == '$') t.remove_prefix(1);
        // Leading dollar signs are already gone, so "$K" reads like "K". Column names longer than
        // three letters are not tried.
        if (!t.empty() && t.size() <= 3)
          if (auto col = core::parse_column_letters(t)) n = uint64_t(*col);  // A is 1
      }
    }
    if (n && *n >= 2 && *n <= limit) out.push_back(uint32_t(*n - 1));
  }
  // unique removes only neighbouring repeats, so the sort has to come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A missing key gives no value and leaves the setting alone, while a negative, fractional or
// non-numeric value gives 0, which means automatic. Counts above 32767 become 32767.
std::optional<uint16_t> page_count(const nlohmann::json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  if (it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0))
    return uint16_t(std::min<uint64_t>(it->get<uint64_t>(), 32767));
  return uint16_t(0);
}

}  // namespace

// Keeps the order of `keys` and always returns four entries, each with its target filled in. A key
// that is missing or not a boolean leaves the value empty, which apply_page_setup skips.
std::array<std::pair<PrintSwitch, std::optional<bool>>, 4> read_switch_params(
    std::span<const std::pair<std::string_view, PrintSwitch>, 4> keys, const nlohmann::json& params) {
  std::array<std::pair<PrintSwitch, std::optional<bool>>, 4> out;
  for (size_t i = 0; i < 4; ++i) {
    out[i].first = keys[i].second;
    if (params.is_object())
      if (auto it = params.find(keys[i].first); it != params.end() && it->is_boolean())
        out[i].second = it->get<bool>();
  }
  return out;
}

// Writes only the fields that hold a value and checks nothing, so ranges and limits must already
// have been enforced. The order of the scale and fit steps decides which one wins when several are
// given.
void apply_page_setup(model::PrintSettings& s, const PageSetupChange& c) {
  if (c.orientation) s.orientation = *c.orientation;
  if (c.paper) s.paper = *c.paper;
  float* margins[6] = {&s.margins.left,   &s.margins.right,  &s.margins.top,
                       &s.margins.bottom, &s.margins.header, &s.margins.footer};
  for (size_t i = 0; i < 6; ++i)
    if (c.margins[i]) *margins[i] = *c.margins[i];
  // A fixed scale and a page fit exclude each other, so the fit is dropped here. Page counts given
  // in the same change bring it back below.
  if (c.scale) {
    s.scale = *c.scale;
    s.fit_to.reset();
  }
  // A side that is not given keeps its current count, or 1 when no fit was set. With {2, 3}
  // stored, `fitWidth: 1` gives {1, 3}; with no fit stored, `fitWidth: 2` gives {2, 1}.
  if (c.fit_width || c.fit_height) {
    auto fit = s.fit_to.value_or(std::pair<uint16_t, uint16_t>{1, 1});
    if (c.fit_width) fit.first = *c.fit_width;
    if (c.fit_height) fit.second = *c.fit_height;
    s.fit_to = fit;
  }
  // Runs last and so overrides both steps above: true stores one page by one page, false removes
  // the fit and leaves the scale in force.
  if (c.fit_to_page) {
    if (*c.fit_to_page)
      s.fit_to = std::pair<uint16_t, uint16_t>{1, 1};
    else
      s.fit_to.reset();
  }
  for (auto [target, value] : c.switches) {
    if (!value) continue;
    switch (target) {
      case PrintSwitch::CenterH:
        s.center_h = *value;
        break;
      case PrintSwitch::CenterV:
        s.center_v = *value;
        break;
      case PrintSwitch::Gridlines:
        s.gridlines = *value;
        break;
      case PrintSwitch::Headings:
        s.headings = *value;
        break;
    }
  }
  if (c.header) s.header = *c.header;
  if (c.footer) s.footer = *c.footer;
  // For the area and the two titles the dereferenced value is itself optional, so an empty one
  // copied here clears the setting. The break lists are replaced whole, not merged.
  if (c.print_area) s.print_area = *c.print_area;
  if (c.title_rows) s.title_rows = *c.title_rows;
  if (c.title_cols) s.title_cols = *c.title_cols;
  if (c.row_breaks) s.row_breaks = *c.row_breaks;
  if (c.col_breaks) s.col_breaks = *c.col_breaks;
}

Outcome<nlohmann::json> run_edit_page_setup(Engine& engine, const PageSetupChange& change) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // The index was resolved before the transaction, so it is checked again against the workbook
    // being edited.
    if (change.sheet_index >= ctx.workbook.sheets.size()) return failed_error("no such sheet");
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, change.sheet_index);
    if (!sheet) return std::move(sheet).error();
    apply_page_setup(sheet.value()->print, change);
    return nlohmann::json();
  });
}

// Collects the whole change before touching the workbook and returns at the first refused value.
// Unusable scale, switch, page count and break values are tolerated instead, being ignored or
// replaced as their readers describe.
CommandResult cmd_page_setup(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  PageSetupChange change;
  change.sheet_index = sheet.value();
  // Parameters that are no object are read as an empty one, which lets the lookups below run
  // without further checks. Being static, it can be bound by reference without copying `params` in
  // the usual case.
  static const nlohmann::json kEmpty = nlohmann::json::object();
  const nlohmann::json& obj = params.is_object() ? params : kEmpty;
  if (auto o = params_str(obj, "orientation")) {
    if (*o == "portrait")
      change.orientation = model::Orientation::Portrait;
    else if (*o == "landscape")
      change.orientation = model::Orientation::Landscape;
    else
      return invalid_params_error(kPageSetupCommand,
                                  fmt::format("orientation must be portrait or landscape, not `{}`", *o));
  }
  if (auto paper = params_str(obj, "paper")) {
    // Looked up only to see whether the size is known. The name itself is stored, trimmed, not the
    // measurements.
    if (!page_layout::paper_size_points(*paper))
      return invalid_params_error(kPageSetupCommand, fmt::format("unknown paper size `{}`", *paper));
    change.paper = std::string(trim_white(*paper));
  }
  const auto margins_it = obj.find("margins");
  // A number inside `margins` comes first, then a number under the same key at the top level. This
  // lets `header` serve two purposes: `header: 0.5` sets the margin, while `header: "&L&A"` is
  // left for the text step further down.
  for (size_t i = 0; i < 6; ++i) {
    const nlohmann::json* value = nullptr;
    if (margins_it != obj.end() && margins_it->is_object())
      if (auto it = margins_it->find(kMarginNames[i]); it != margins_it->end() && it->is_number())
        value = &*it;
    if (!value)
      if (auto it = obj.find(kMarginNames[i]); it != obj.end() && it->is_number()) value = &*it;
    if (!value) continue;
    const double x = value->get<double>();
    // Negative and non-finite margins are refused here, unlike in the Margins command, which
    // raises a negative one to 0. Values over 20 inches are lowered to 20.
    if (!std::isfinite(x) || x < 0)
      return invalid_params_error(
          kPageSetupCommand,
          fmt::format("margin `{}` must be a non-negative number of inches", kMarginNames[i]));
    change.margins[i] = float(std::min(x, 20.0));
  }
  core::RangeRef range;
  std::string text;
  for (const char* key : {"titleRows", "titleCols"}) {
    // The sixth letter tells the keys apart: 'R' in "titleRows", 'C' in "titleCols".
    const bool rows = key[5] == 'R';
    switch (read_range(obj, key, range, text)) {
      case RangeRead::Absent:
        break;
      case RangeRead::WrongType:
        return invalid_params_error(kPageSetupCommand,
                                    fmt::format("`{}` must be text like \"{}\"", key, rows ? "1:2" : "A:B"));
      case RangeRead::Unparsed:
        return invalid_params_error(kPageSetupCommand, fmt::format("`{}` is not a {} range: `{}`", key,
                                                                   rows ? "row" : "column", text));
      // emplace fills the outer optional with an empty inner one, meaning "clear". Assigning
      // nullopt would empty the outer one and read as "no change".
      case RangeRead::Clear:
        (rows ? change.title_rows : change.title_cols).emplace(std::nullopt);
        break;
      // Only the row numbers are kept for title rows and only the column numbers for title
      // columns.
      case RangeRead::Parsed:
        (rows ? change.title_rows : change.title_cols)
            .emplace(rows ? std::pair{range.start.row, range.end.row}
                          : std::pair{range.start.col, range.end.col});
        break;
    }
  }
  switch (read_range(obj, "printArea", range, text)) {
    case RangeRead::Absent:
      break;
    case RangeRead::WrongType:
      return invalid_params_error(kPageSetupCommand, "`printArea` must be a range like \"A1:F50\"");
    case RangeRead::Unparsed:
      return invalid_params_error(kPageSetupCommand, fmt::format("`printArea` is not a range: `{}`", text));
    case RangeRead::Clear:
      change.print_area.emplace(std::nullopt);
      break;
    case RangeRead::Parsed:
      change.print_area.emplace(range);
      break;
  }
  // Held within 10 to 400 and rounded, so 85.5 becomes 86. Infinities go to the nearer limit,
  // because rounding and converting happen only for finite input. NaN fails both comparisons and
  // leaves the scale unchanged.
  if (auto it = obj.find("scale"); it != obj.end() && it->is_number()) {
    const double x = it->get<double>();
    if (std::isfinite(x))
      change.scale = uint16_t(std::round(std::clamp(x, 10.0, 400.0)));
    else if (x > 0)
      change.scale = 400;
    else if (x < 0)
      change.scale = 10;
  }
  change.fit_width = page_count(obj, "fitWidth");
  change.fit_height = page_count(obj, "fitHeight");
  change.fit_to_page = params_bool(obj, "fitToPage");
  static constexpr std::pair<std::string_view, PrintSwitch> kSwitches[4] = {
      {"centerH", PrintSwitch::CenterH},
      {"centerV", PrintSwitch::CenterV},
      {"gridlines", PrintSwitch::Gridlines},
      {"headings", PrintSwitch::Headings}};
  change.switches = read_switch_params(kSwitches, obj);
  // Counts UTF-8 characters by skipping continuation bytes, so the cut falls between characters
  // and 255 letters may take more than 255 bytes.
  auto first_255 = [](std::string_view t) {
    size_t chars = 0, i = 0;
    while (i < t.size() && chars < 255) {
      ++i;
      while (i < t.size() && (uint8_t(t[i]) & 0xC0) == 0x80) ++i;
      ++chars;
    }
    return std::string(t.substr(0, i));
  };
  if (auto h = params_str(obj, "header")) change.header = first_255(*h);
  if (auto f = params_str(obj, "footer")) change.footer = first_255(*f);
  // Only an array changes the breaks, and it replaces the earlier list. An empty array, or one
  // with no usable entry, removes them all.
  if (auto it = obj.find("rowBreaks"); it != obj.end() && it->is_array())
    change.row_breaks = read_breaks(*it, false);
  if (auto it = obj.find("colBreaks"); it != obj.end() && it->is_array())
    change.col_breaks = read_breaks(*it, true);

  Outcome<nlohmann::json> done = run_edit_page_setup(engine, change);
  if (!done) return std::move(done).error();
  // The document is fetched after the edit, so the answer shows the stored settings, including
  // those the request did not mention.
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  // A sheet that cannot be found gives the default settings in the answer instead of a null
  // dereference.
  const model::Sheet* target = model::sheet_at(*doc.value()->workbook, change.sheet_index);
  return docjson::print_settings_to_json_value(target ? target->print : model::print_settings_default());
}

namespace commands {

// A margin that is no number falls back to the one given outside `margins`.
constexpr ParamDef kMarginMembers[] = {
    {.name = "left"},   {.name = "right"},  {.name = "top"},
    {.name = "bottom"}, {.name = "header"}, {.name = "footer"},
};
constexpr ParamDef kPageLayoutPageSetupParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "orientation", .type = ParamType::TextOnly},
    {.name = "paper", .type = ParamType::TextOnly},
    {.name = "margins", .type = ParamType::Object, .members = kMarginMembers},
    {.name = "scale", .type = ParamType::Finite},
    {.name = "fitWidth", .type = ParamType::Count},
    {.name = "fitHeight", .type = ParamType::Count},
    {.name = "fitToPage", .type = ParamType::Flag},
    {.name = "centerH", .type = ParamType::Flag},
    {.name = "centerV", .type = ParamType::Flag},
    {.name = "gridlines", .type = ParamType::Flag},
    {.name = "headings", .type = ParamType::Flag},
    // A number is the margin, a text the header or footer itself.
    {.name = "header", .type = ParamType::TextOrNumber, .required = true},
    {.name = "footer", .type = ParamType::TextOrNumber, .required = true},
    {.name = "printArea"},
    {.name = "titleRows"},
    {.name = "titleCols"},
    {.name = "rowBreaks", .type = ParamType::Array},
    {.name = "colBreaks", .type = ParamType::Array},
    // The margins, also taken outside `margins`.
    {.name = "left", .type = ParamType::Finite},
    {.name = "right", .type = ParamType::Finite},
    {.name = "top", .type = ParamType::Finite},
    {.name = "bottom", .type = ParamType::Finite},
};
// The handler also serves pageLayout.printTitles, which calls it directly and rewrites errors by
// this id and the quoted key names. Renaming either means changing that command too.
const CommandDef kPageLayoutPageSetup = {
    .id = "pageLayout.pageSetup",
    .label = "Page Setup…",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc =
        R"~({sheet?, orientation?: portrait|landscape, paper?: Letter|Legal|A4|A3|A5|Tabloid|Executive|Ledger|B5, margins?: {left,right,top,bottom,header,footer} (inches; also accepted as top-level keys), scale?: 10..400, fitWidth?, fitHeight? (pages; 0 = automatic), fitToPage?: bool, centerH?, centerV?, gridlines?, headings?, header?: "&L&A&RPage &P of &N", footer?, printArea?: "A1:F50" ("" clears), titleRows?: "1:2", titleCols?: "A:A", rowBreaks?: [46, 91], colBreaks?: ["K"]} → the sheet's print settings)~",
    .params = kPageLayoutPageSetupParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_setup,
};

}  // namespace commands

}  // namespace engine
