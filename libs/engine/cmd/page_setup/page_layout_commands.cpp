/*
 * Each handler reads its parameters first and then makes its change through one shared helper,
 * which opens the transaction and finds the active sheet's print settings. Words and references
 * are checked before that point, so a refusal leaves the sheet as it was. Print titles are the
 * exception: they are handed to the Page Setup command, or, with nothing named, turned into a
 * request to open its dialog. Apart from the two on/off switches, which report their new state, a
 * successful command answers null.
 */
#include "engine/cmd/page_setup/page_layout_commands.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/cmd/page_setup/page_setup.h"
#include "engine/params.h"
#include "engine/transaction.h"

namespace engine {
namespace {

// Runs `change` on the active sheet's print settings in one transaction.
template <typename Change>
CommandResult edit_print_settings(Engine& engine, Change change) {
  // The active sheet is looked up in the transaction's own workbook, so the settings passed to
  // `change` are the ones being edited. The reference must not be kept after `change` returns.
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    return change(sheet.value()->print);
  });
}

// `flag` is a pointer to a bool member of PrintSettings, which lets one body serve gridlines and
// headings. With `on` given the field takes that value; without it the field flips, so calling
// twice with no parameters restores the first state. The answer carries the new value.
template <typename Flag>
CommandResult toggle_print_flag(Engine& engine, const nlohmann::json& params, Flag flag) {
  const std::optional<bool> on = params_bool(params, "on");
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    bool& field = s.*flag;
    field = on.value_or(!field);
    return nlohmann::json{{"on", field}};
  });
}

}  // namespace

// Ranges are resolved even when `clear` is true, so a reference that cannot be resolved is refused
// in that case too.
CommandResult cmd_page_layout_print_area(Engine& engine, const nlohmann::json& params) {
  const bool clear = params_bool(params, "clear").value_or(false);
  Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  std::optional<core::RangeRef> area;
  // Only the first of several ranges is kept. `area` stays empty when clearing or when nothing was
  // resolved, and storing the empty value removes the print area.
  if (!clear && !ranges.value().empty()) area = ranges.value().front();
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    s.print_area = area;
    return nlohmann::json();
  });
}

// Page Setup checks the titles under its own keys; the caller named them
// `rows` and `cols` of this command, so its refusal says so.
static EngineError named_as_print_titles(EngineError error) {
  // Only Page Setup's own parameter errors are reworded. Others, such as a missing workbook, pass
  // through unchanged.
  if (error.kind != EngineErrorKind::InvalidParams || error.subject != "pageLayout.pageSetup") return error;
  error.subject = "pageLayout.printTitles";
  // Replaces every quoted key: "`titleRows` is not a row range: `x`" becomes "`rows` is not a row
  // range: `x`". The search goes on from the place just replaced and still ends, because the new
  // text does not contain the old one.
  for (auto [from, to] : {std::pair{"`titleRows`", "`rows`"}, std::pair{"`titleCols`", "`cols`"}})
    for (size_t at = error.message.find(from); at != std::string::npos; at = error.message.find(from, at))
      error.message.replace(at, std::string_view(from).size(), to);
  return error;
}

CommandResult cmd_page_layout_print_titles(Engine& engine, const nlohmann::json& params) {
  const bool rows = params.is_object() && params.contains("rows");
  const bool cols = params.is_object() && params.contains("cols");
  // Nothing named: the titles are chosen in Page Setup, and the ones the
  // sheet has stay as they are.
  if (!rows && !cols) {
    // The workbook is checked here because this path runs no edit that would report its absence,
    // and the dialog should not be requested without one.
    if (!active_document_or_null(engine)) return no_workbook_error();
    // The dialog is not opened here. The request is queued in the engine's list of UI effects, and
    // the command returns at once with the sheet unchanged.
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "pageSetup";
    effect.params = nlohmann::json{{"tab", "Sheet"}};
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }
  // A kind left out keeps its titles; null or an empty text clears them; a
  // text that names no range is refused, so a typing slip loses nothing.
  nlohmann::json change = nlohmann::json::object();
  // The raw JSON value is passed on, not a converted text, so null, empty text and wrong types all
  // reach Page Setup's own checks.
  if (rows) change["titleRows"] = params["rows"];
  if (cols) change["titleCols"] = params["cols"];
  // Page Setup runs its own transaction, so none is opened here. Its answer, the full print
  // settings, is dropped in favour of null.
  CommandResult result = cmd_page_setup(engine, change);
  if (!result) return named_as_print_titles(std::move(result).error());
  return nlohmann::json();
}

// A word other than the two known ones is refused with the list of choices. A missing word, or one
// that params_str does not return, means portrait.
CommandResult cmd_page_layout_orientation(Engine& engine, const nlohmann::json& params) {
  static constexpr std::string_view kOrientations[] = {"portrait", "landscape"};
  const auto word = params_str(params, "orientation");
  if (word && *word != "portrait" && *word != "landscape")
    return unknown_choice_error("pageLayout.orientation", "orientation", *word, kOrientations);
  const auto orientation =
      word && *word == "landscape" ? model::Orientation::Landscape : model::Orientation::Portrait;
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    s.orientation = orientation;
    return nlohmann::json();
  });
}

// Without `paper` the sheet is set to Letter; the current size is not kept. The name is copied
// into a string before the edit starts.
CommandResult cmd_page_layout_size(Engine& engine, const nlohmann::json& params) {
  const std::string paper(params_str(params, "paper").value_or("Letter"));
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    s.paper = paper;
    return nlohmann::json();
  });
}

// A preset and single sides can be combined: the preset is written first and the given sides then
// replace its values. `preset: "wide"` with `left: 0.5` gives a left margin of 0.5 and leaves the
// other sides as the wide preset has them.
CommandResult cmd_page_layout_margins(Engine& engine, const nlohmann::json& params) {
  static constexpr std::string_view kPresets[] = {"normal", "wide", "narrow"};
  // An unknown preset is refused before the transaction starts. Inside it the name is therefore
  // one of the three, and a new preset needs both an entry in this list and a branch below.
  if (const auto preset = params_str(params, "preset");
      preset && std::find(std::begin(kPresets), std::end(kPresets), *preset) == std::end(kPresets))
    return unknown_choice_error("pageLayout.margins", "preset", *preset, kPresets);
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    if (auto preset = params_str(params, "preset")) {
      if (*preset == "normal")
        s.margins = {0.7f, 0.7f, 0.75f, 0.75f, 0.3f, 0.3f};
      else if (*preset == "wide")
        s.margins = {1, 1, 1, 1, 0.5f, 0.5f};
      else if (*preset == "narrow")
        s.margins = {0.25f, 0.25f, 0.75f, 0.75f, 0.3f, 0.3f};
    }
    const std::pair<const char*, float*> sides[] = {
        {"left", &s.margins.left},     {"right", &s.margins.right},   {"top", &s.margins.top},
        {"bottom", &s.margins.bottom}, {"header", &s.margins.header}, {"footer", &s.margins.footer}};
    // Values are held within 0 to 20 inches, so 25 becomes 20 and -1 becomes 0. NaN has to be
    // skipped by hand, because clamp would let it through. Sides that are not given keep what they
    // had or what the preset set.
    for (auto [key, field] : sides)
      if (auto v = params_f64(params, key); v && !std::isnan(*v)) *field = float(std::clamp(*v, 0.0, 20.0));
    return nlohmann::json();
  });
}

CommandResult cmd_page_layout_scale_to_fit(Engine& engine, const nlohmann::json& params) {
  // Parameters that are not an object still go through a transaction, but one that changes
  // nothing, so a missing active sheet is reported here as well.
  if (!params.is_object())
    return edit_print_settings(
        engine, [](model::PrintSettings&) -> Outcome<nlohmann::json> { return nlohmann::json(); });
  // A key that is missing, negative, fractional or not a number counts as 0, and large counts stop
  // at 32767. So 3 stays 3, 2.5 becomes 0 and 40000 becomes 32767. The sign is tested before the
  // unsigned read, which would turn a negative number into a huge one.
  auto pages = [&](const char* key) -> uint16_t {
    auto it = params.find(key);
    if (it == params.end() ||
        !(it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0)))
      return 0;
    return uint16_t(std::min<uint64_t>(it->get<uint64_t>(), 32767));
  };
  const std::optional<double> scale = params_f64(params, "scale");
  // One key is enough to set both counts. `width: 1` alone stores the pair {1, 0}, where 0 leaves
  // the height automatic; a height set earlier is not kept.
  const bool fit = params.contains("width") || params.contains("height");
  const std::pair<uint16_t, uint16_t> fit_to{pages("width"), pages("height")};
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    // The percentage is held within 10 to 400 and its fraction cut off, so 85.9 becomes 85 and 5
    // becomes 10. Page Setup rounds instead.
    if (scale && !std::isnan(*scale)) {
      s.scale = uint16_t(std::trunc(std::clamp(*scale, 10.0, 400.0)));
      // A scale and a page fit replace each other, so setting a scale ends the fit. The fit is
      // applied after this, and wins when a call gives both.
      s.fit_to.reset();
    }
    if (fit) s.fit_to = fit_to;
    return nlohmann::json();
  });
}

CommandResult cmd_page_layout_print_gridlines(Engine& engine, const nlohmann::json& params) {
  return toggle_print_flag(engine, params, &model::PrintSettings::gridlines);
}

CommandResult cmd_page_layout_print_headings(Engine& engine, const nlohmann::json& params) {
  return toggle_print_flag(engine, params, &model::PrintSettings::headings);
}

// The flags have an order: `reset` beats the others, `remove` counts only without `insert`, and
// anything else, including no flag at all, inserts.
CommandResult cmd_page_layout_breaks(Engine& engine, const nlohmann::json& params) {
  const bool reset = params_bool(params, "reset").value_or(false);
  const bool remove = params_bool(params, "remove").value_or(false);
  const bool insert = params_bool(params, "insert").value_or(false);
  // The cell is parsed for a reset too, so a bad reference is refused even though a reset does not
  // use it.
  Outcome<std::optional<core::CellRef>> cell = parse_cell_param_active(engine, params, "cell");
  if (!cell) return std::move(cell).error();
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  // With no cell given, the break goes at the active cell of the document's selection.
  const core::CellRef at = cell.value().value_or(doc.value()->selection.active);
  return edit_print_settings(engine, [&](model::PrintSettings& s) -> Outcome<nlohmann::json> {
    if (reset) {
      s.row_breaks.clear();
      s.col_breaks.clear();
    } else if (remove && !insert) {
      // Removes the row break and the column break at the cell together. An index that has no
      // break is simply not found, which is no error.
      std::erase(s.row_breaks, at.row);
      std::erase(s.col_breaks, at.col);
    } else {
      // Index 0 is skipped because nothing comes before the first row or column to break from. A
      // cell at row 0, column 3 therefore adds only column break 3. A break already present is not
      // added twice, and sorting after each addition keeps the list ascending.
      auto add = [](std::vector<uint32_t>& list, uint32_t index) {
        if (index == 0 || std::find(list.begin(), list.end(), index) != list.end()) return;
        list.push_back(index);
        std::sort(list.begin(), list.end());
      };
      add(s.row_breaks, at.row);
      add(s.col_breaks, at.col);
    }
    return nlohmann::json();
  });
}

namespace commands {

// `range` and `cell` are not read by name in the handler; it passes the whole parameter object to
// resolve_ranges.
constexpr ParamDef kPageLayoutPrintAreaParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "clear", .type = ParamType::Flag},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kPageLayoutPrintArea = {
    .id = "pageLayout.printArea",
    .label = "Set Print Area",
    .ribbon = {"Page Layout", "Page Setup", "Print Area"},
    .doc = R"~({range?, clear?: bool})~",
    .params = kPageLayoutPrintAreaParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_print_area,
};

constexpr ParamDef kPageLayoutPrintTitlesParams[] = {
    {.name = "rows", .type = ParamType::TextOnly},
    {.name = "cols", .type = ParamType::TextOnly},
};
// Marked for journal and undo like its neighbours, although the call without `rows` and `cols`
// edits nothing.
const CommandDef kPageLayoutPrintTitles = {
    .id = "pageLayout.printTitles",
    .label = "Print Titles",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc = R"~({rows?: "1:1" ("" clears), cols?: "A:A"} (neither: opens Page Setup))~",
    .params = kPageLayoutPrintTitlesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_print_titles,
};

constexpr ParamDef kPageLayoutOrientationParams[] = {
    {.name = "orientation", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kPageLayoutOrientation = {
    .id = "pageLayout.orientation",
    .label = "Orientation",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc = R"~({orientation: portrait|landscape})~",
    .params = kPageLayoutOrientationParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_orientation,
};

constexpr ParamDef kPageLayoutSizeParams[] = {
    {.name = "paper", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kPageLayoutSize = {
    .id = "pageLayout.size",
    .label = "Size",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc = R"~({paper: Letter|Legal|A4|A3|A5|Tabloid|Executive})~",
    .params = kPageLayoutSizeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_size,
};

constexpr ParamDef kPageLayoutMarginsParams[] = {
    {.name = "preset", .type = ParamType::TextOnly},
    {.name = "left", .type = ParamType::Finite},
    {.name = "right", .type = ParamType::Finite},
    {.name = "top", .type = ParamType::Finite},
    {.name = "bottom", .type = ParamType::Finite},
    {.name = "header", .type = ParamType::Finite},
    {.name = "footer", .type = ParamType::Finite},
};
const CommandDef kPageLayoutMargins = {
    .id = "pageLayout.margins",
    .label = "Margins",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc = R"~({preset?: normal|wide|narrow, left?, right?, top?, bottom?, header?, footer? (inches)})~",
    .params = kPageLayoutMarginsParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_margins,
};

constexpr ParamDef kPageLayoutScaleToFitParams[] = {
    {.name = "scale", .type = ParamType::Finite, .default_value = "100"},
    {.name = "width", .type = ParamType::Count},
    {.name = "height", .type = ParamType::Count},
};
const CommandDef kPageLayoutScaleToFit = {
    .id = "pageLayout.scaleToFit",
    .label = "Scale to Fit",
    .ribbon = {"Page Layout", "Scale to Fit"},
    .doc = R"~({scale?: 100, width?: pages, height?: pages})~",
    .params = kPageLayoutScaleToFitParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_scale_to_fit,
};

constexpr ParamDef kPageLayoutPrintGridlinesParams[] = {
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kPageLayoutPrintGridlines = {
    .id = "pageLayout.printGridlines",
    .label = "Print Gridlines",
    .ribbon = {"Page Layout", "Sheet Options"},
    .doc = R"~({on?})~",
    .params = kPageLayoutPrintGridlinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_print_gridlines,
};

// Uses the gridlines parameter table, since both commands take just `on`. A parameter added there
// appears in both.
const CommandDef kPageLayoutPrintHeadings = {
    .id = "pageLayout.printHeadings",
    .label = "Print Headings",
    .ribbon = {"Page Layout", "Sheet Options"},
    .doc = R"~({on?})~",
    .params = kPageLayoutPrintGridlinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_print_headings,
};

constexpr ParamDef kPageLayoutBreaksParams[] = {
    {.name = "insert", .type = ParamType::Flag},
    {.name = "remove", .type = ParamType::Flag},
    {.name = "reset", .type = ParamType::Flag},
    {.name = "cell", .type = ParamType::Reference},
};
const CommandDef kPageLayoutBreaks = {
    .id = "pageLayout.breaks",
    .label = "Breaks",
    .ribbon = {"Page Layout", "Page Setup"},
    .doc = R"~({insert?: bool, remove?: bool, reset?: bool, cell?})~",
    .params = kPageLayoutBreaksParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_breaks,
};

}  // namespace commands

}  // namespace engine
