/*
 * Turns print parameters into a PDF of the active workbook or into a list of the pages it would
 * have. Export and print share one path: the parameters are parsed, the sheets are split into
 * pages, and the pages are rendered. The PDF then goes into a save plan when a path was given, or
 * back to the caller as base64. Preview stops after the page split and renders nothing. Problems
 * that don't stop a job travel in the built PDF and end up as lines of the answer's "notice".
 */
#include "engine/cmd/page_setup/print_commands.h"

#include "engine/cmd/file/save_job.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "core/unicode_text.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/file/file_write.h"
#include "engine/params.h"
#include "model/base64.h"
#include "page_layout/page_render.h"

namespace engine {
namespace {

// The result is a view into the argument and lives no longer than it. Text of nothing but
// whitespace gives an empty view.
std::string_view trim_spaces(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// An empty path counts as no path, so the commands answer with the bytes instead of trying to
// write a file with no name.
std::optional<std::string> non_empty_path(const nlohmann::json& params) {
  auto path = params_str(params, "path");
  if (!path || path->empty()) return std::nullopt;
  return std::string(*path);
}

// What the reader will show as empty boxes, named so that the job does not
// pass for a faithful copy.
std::optional<std::string> missing_chars_notice(std::u32string_view missing) {
  if (missing.empty()) return std::nullopt;
  constexpr size_t kNamed = 8;
  std::string named;
  // Up to eight characters are named, while the message counts them all: ten missing characters
  // give eight names, an ellipsis and the number 10.
  for (size_t i = 0; i < std::min(missing.size(), kNamed); ++i) {
    if (i) named += ' ';
    core::append_utf8(named, missing[i]);
  }
  if (missing.size() > kNamed) named += " \u2026";
  if (missing.size() == 1)
    return "No installed font draws the character " + named + ", which prints as an empty box";
  return fmt::format("No installed font draws {} of the characters, which print as empty boxes: {}",
                     missing.size(), named);
}

// `count` is the full total and `named` may hold fewer cells. With a count of 5 and three names
// the list reads "A1, B2, C3, …".
std::optional<std::string> cut_cells_notice(size_t count, const std::vector<std::string>& named) {
  if (count == 0) return std::nullopt;
  std::string list;
  for (const std::string& ref : named) list += (list.empty() ? "" : ", ") + ref;
  if (count > named.size()) list += ", \u2026";
  if (count == 1)
    return "The text of " + list + " is taller than its row and is cut off at the cell's bottom";
  return fmt::format("The text of {} cells is taller than their rows and is cut off at the cells' bottom: {}",
                     count, list);
}

// The notices of one job, each on a line of its own.
void add_notice(nlohmann::json& result, std::optional<std::string> notice) {
  // `result` must be a JSON object, and a "notice" already in it must be a string, or get()
  // throws. Lines appear in the order of the calls.
  if (!notice) return;
  auto it = result.find("notice");
  if (it == result.end())
    result["notice"] = std::move(*notice);
  else
    *it = it->get<std::string>() + "\n" + *notice;
}

// Every notice of a built PDF.
void add_pdf_notices(nlohmann::json& result, const BuiltPdf& pdf) {
  add_notice(result, missing_chars_notice(pdf.missing_chars));
  add_notice(result, cut_cells_notice(pdf.cut_cell_count, pdf.cut_cells));
}

// JSON has no number for infinity or NaN, so such a value is answered as null.
nlohmann::json finite_or_null(double v) {
  return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr);
}

}  // namespace

// Starts from the defaults of PrintArgs and changes just what the parameters name; null, a
// non-object or an empty object gives the defaults unchanged.
Outcome<page_layout::PrintArgs> parse_print_args(const nlohmann::json& params, std::string_view command) {
  page_layout::PrintArgs args;
  if (!params.is_object() || params.empty()) return args;
  // "workbook" is accepted as another word for "all". "active" sets nothing, since it is what the
  // defaults are left to mean.
  if (auto sheets = params_str(params, "sheets")) {
    if (*sheets == "all" || *sheets == "workbook")
      args.all_sheets = true;
    else if (*sheets != "active")
      return invalid_params_error(command, fmt::format("`sheets` must be active or all, not `{}`", *sheets));
  }
  if (auto range = params_str(params, "range")) {
    const std::string_view trimmed = trim_spaces(*range);
    // A blank range is the same as none, not an error.
    if (!trimmed.empty()) {
      // A sheet prefix is split off so that the reference parses; the sheet's name is not carried
      // into the print arguments.
      const SheetPrefixSplit split = split_sheet_prefix(trimmed);
      auto parsed = core::parse_range_ref(split.reference);
      if (!parsed) return invalid_params_error(command, fmt::format("not a range: `{}`", trimmed));
      args.range = *parsed;
    }
  }
  // "fit" wins over "fitToPage", which is looked at only when "fit" gives no text. The words must
  // match exactly, capitals included.
  if (auto fit = params_str(params, "fit")) {
    static constexpr std::pair<std::string_view, page_layout::FitMode> kFits[] = {
        {"pageSetup", page_layout::FitMode::PageSetup},
        {"none", page_layout::FitMode::None},
        {"sheet", page_layout::FitMode::Sheet},
        {"columns", page_layout::FitMode::Columns},
        {"rows", page_layout::FitMode::Rows}};
    auto it =
        std::find_if(std::begin(kFits), std::end(kFits), [&](const auto& f) { return f.first == *fit; });
    if (it == std::end(kFits))
      return invalid_params_error(
          command, fmt::format("`fit` must be pageSetup, none, sheet, columns or rows, not `{}`", *fit));
    args.fit = it->second;
  } else if (auto fit_to_page = params_bool(params, "fitToPage")) {
    // False is not the same as leaving the parameter out: it asks for no fitting at all, while an
    // absent one leaves `args.fit` at its default.
    args.fit = *fit_to_page ? page_layout::FitMode::Sheet : page_layout::FitMode::None;
  }
  return args;
}

// Each step's error is passed on as it is, and the first one ends the job. Parameters come first,
// so a bad range is reported before the document is looked up.
Outcome<BuiltPdf> build_pdf(Engine& engine, const nlohmann::json& params, std::string_view command) {
  Outcome<page_layout::PrintArgs> args = parse_print_args(params, command);
  if (!args) return std::move(args).error();
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const Document& document = *doc.value();
  const model::Workbook& wb = *document.workbook;
  page_layout::PaginatedSheets sheets = page_layout::paginate_sheets(wb, args.value());
  // Cutting the job short would print part of the sheet while reporting success.
  if (sheets.truncated)
    return failed_error(
        "The print job would have more than 2000 pages. Set a print area or fit the sheet to fewer pages.");
  // The document's name and path are handed to the renderer apart from the workbook. A document
  // without a path leaves `options.path` at its default.
  page_layout::RenderOptions options;
  options.display_name = document_display_name(document);
  if (document.path) options.path = document.path->string();
  page_layout::RenderResult rendered = page_layout::render_sheets_pdf(wb, sheets.sheets, options);
  if (!rendered.pdf) return failed_error(std::move(rendered.error));
  page_layout::RenderedPdf& pdf = *rendered.pdf;
  // The bytes and lists are moved out of `rendered`, which must not be read for them afterwards.
  return BuiltPdf{std::move(pdf.bytes), pdf.pages, std::move(pdf.missing_chars), pdf.cut_cell_count,
                  std::move(pdf.cut_cells)};
}

nlohmann::json exported_pdf_answer(const BuiltPdf& pdf, std::string_view path,
                                   const std::optional<std::string>& written_notice) {
  // "bytes" is the size of the PDF, not its content. The notice of the write comes before those of
  // the PDF.
  nlohmann::json result{{"pages", pdf.pages}, {"bytes", pdf.bytes.size()}, {"path", path}};
  add_notice(result, written_notice);
  add_pdf_notices(result, pdf);
  return result;
}

// With a path the answer comes from the save; without one it carries the PDF itself and queues an
// effect for the host. The document's value() is taken unchecked further down because build_pdf
// has just succeeded in getting the same active document.
CommandResult cmd_export_pdf(Engine& engine, const nlohmann::json& params) {
  Outcome<BuiltPdf> built = build_pdf(engine, params, "file.exportPdf");
  if (!built) return std::move(built).error();
  // The file is written as a save's is, off the frame where one listens.
  if (auto path = non_empty_path(params))
    return save_or_hand_over(engine, pdf_save_plan(*active_document(engine).value(), std::string(*path),
                                                   std::move(built).value()));
  const BuiltPdf& pdf = built.value();
  nlohmann::json result{{"pages", pdf.pages}, {"bytes", pdf.bytes.size()}};
  add_pdf_notices(result, pdf);
  // PDF bytes are not valid UTF-8 in general, so they can't go into a JSON string as they are.
  // Base64 makes them a third longer: 3000 bytes become 4000 characters, while "bytes" still says
  // 3000.
  result["base64"] = model::base64_encode_bytes(
      std::span(reinterpret_cast<const uint8_t*>(pdf.bytes.data()), pdf.bytes.size()));
  // Without a path the host saves the bytes where it can (a browser download).
  queue_own_command_effect(engine, UiEffect::Kind::SavePdf);
  return result;
}

// Differs from export in two ways: the save plan is marked to answer with the PDF, and without a
// path no save effect is queued, as the caller takes the bytes from the answer.
CommandResult cmd_print(Engine& engine, const nlohmann::json& params) {
  Outcome<BuiltPdf> built = build_pdf(engine, params, "file.print");
  if (!built) return std::move(built).error();
  // A PDF printed to a file is written as a save's is, off the frame where one listens.
  if (auto path = non_empty_path(params)) {
    SavePlan plan =
        pdf_save_plan(*active_document(engine).value(), std::move(*path), std::move(built).value());
    // Must be set before the plan is moved into the call below.
    plan.answer_with_pdf = true;
    return save_or_hand_over(engine, std::move(plan));
  }
  const BuiltPdf& pdf = built.value();
  nlohmann::json result{
      {"pages", pdf.pages},
      {"bytes", pdf.bytes.size()},
      {"base64", model::base64_encode_bytes(
                     std::span(reinterpret_cast<const uint8_t*>(pdf.bytes.data()), pdf.bytes.size()))}};
  add_pdf_notices(result, pdf);
  return result;
}

// Uses the same parsing and page split as the PDF commands, so equal parameters lead to the same
// pages, without the cost of rendering.
CommandResult cmd_print_preview(Engine& engine, const nlohmann::json& params) {
  Outcome<page_layout::PrintArgs> args = parse_print_args(params, "file.printPreview");
  if (!args) return std::move(args).error();
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  const page_layout::PaginatedSheets sheets = page_layout::paginate_sheets(wb, args.value());
  nlohmann::json list = nlohmann::json::array();
  for (const page_layout::SheetPagination& p : sheets.sheets) {
    // The lookup can give null; the page is then still listed, with an empty sheet name.
    const model::Sheet* sheet = model::sheet_at(wb, p.sheet_index);
    // A page is a pair of indices, one into the sheet's row bands and one into its column bands,
    // not the rows and columns themselves.
    for (auto [row_band, col_band] : p.page_list) {
      const page_layout::LineBand rows = p.row_ranges[row_band], cols = p.column_ranges[col_band];
      const core::RangeRef range{{rows.first, cols.first}, {rows.second, cols.second}};
      // Page numbers run on across sheets, as the list's size is read before the push. Bands are
      // zero-based with both ends included, so rows 0 to 39 read "1:40"; they are widened to 64
      // bits before the one is added. The scale becomes a percentage with one decimal: 0.8567
      // gives 856.7, rounds to 857 and ends as 85.7.
      list.push_back({{"page", list.size() + 1},
                      {"sheet", sheet ? sheet->name : std::string()},
                      {"range", core::range_ref_text(range)},
                      {"rows", fmt::format("{}:{}", uint64_t(rows.first) + 1, uint64_t(rows.second) + 1)},
                      {"columns", core::column_letters(cols.first) + ":" + core::column_letters(cols.second)},
                      {"scale", finite_or_null(std::round(double(p.scale) * 1000.0) / 10.0)},
                      {"paper", p.settings.paper},
                      {"orientation",
                       p.settings.orientation == model::Orientation::Landscape ? "landscape" : "portrait"},
                      {"width", finite_or_null(p.page_width)},
                      {"height", finite_or_null(p.page_height)}});
    }
  }
  // Counted here because the list is moved away in the last return.
  const size_t pages = list.size();
  if (params.is_object()) {
    auto it = params.find("page");
    // The JSON library keeps signed and unsigned integers apart, so both kinds are accepted. A
    // negative, fractional or non-number page is ignored and the full list is returned.
    if (it != params.end() &&
        (it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0))) {
      const uint64_t p = it->get<uint64_t>();
      // Turns the one-based page into an index: 3 gives 2. Zero is raised to 1 first, since
      // subtracting from an unsigned zero would wrap round; it therefore means the first page.
      const uint64_t index = std::max<uint64_t>(std::min<uint64_t>(p, 4294967295ull), 1) - 1;
      // This also covers an empty list, where even index 0 is out of range.
      if (index >= pages)
        return invalid_params_error("file.printPreview", fmt::format("there are only {} pages", pages));
      // "pages" stays the total of the job, so a caller stepping through single pages knows where
      // to stop.
      return nlohmann::json{{"pages", pages}, {"page", list[index]}};
    }
  }
  return nlohmann::json{{"pages", pages}, {"pageList", std::move(list)}};
}

namespace commands {

// Shared by export and print: a parameter added here is declared for both commands.
constexpr ParamDef kFileExportPdfParams[] = {
    {.name = "path", .type = ParamType::TextOnly},   {.name = "sheets", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference}, {.name = "fit", .type = ParamType::TextOnly},
    {.name = "fitToPage", .type = ParamType::Flag},
};
const CommandDef kFileExportPdf = {
    .id = "file.exportPdf",
    .label = "Export as PDF",
    .ribbon = {"File", "Export"},
    .doc =
        R"~({path?, sheets?: active|all, range?: "A1:F40" (active sheet), fit?: pageSetup|none|sheet|columns|rows (fitToPage?: bool = sheet|none)} → {pages, bytes, path} or {pages, bytes, base64} when no path. Honours each sheet's Page Setup (print area, breaks, scaling) unless `fit` overrides the scaling; text is set in embedded fonts.)~",
    .params = kFileExportPdfParams,
    .journal = true,
    .handler = cmd_export_pdf,
};

// Journalled like the export, with no undo flag, as the handler makes no edit to the workbook.
const CommandDef kFilePrint = {
    .id = "file.print",
    .label = "Print…",
    .shortcut = "Cmd+P",
    .ribbon = {"File"},
    .doc =
        R"~({path?, sheets?: active|all, range?, fit?: pageSetup|none|sheet|columns|rows, fitToPage?: bool} → {pages, bytes, base64} — the PDF the UI hands to the system print dialog)~",
    .params = kFileExportPdfParams,
    .journal = true,
    .handler = cmd_print,
};

// Has "page" in place of "path", because the preview writes no file.
constexpr ParamDef kFilePrintPreviewParams[] = {
    {.name = "page", .type = ParamType::Count},      {.name = "sheets", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference}, {.name = "fit", .type = ParamType::TextOnly},
    {.name = "fitToPage", .type = ParamType::Flag},
};
const CommandDef kFilePrintPreview = {
    .id = "file.printPreview",
    .label = "Print Preview",
    .ribbon = {"File"},
    .doc =
        R"~({page? (1-based), sheets?: active|all, range?, fit?: pageSetup|none|sheet|columns|rows, fitToPage?} → {pages, pageList: [{page, sheet, range, rows, columns, scale, paper, orientation, width, height}]})~",
    .params = kFilePrintPreviewParams,
    .handler = cmd_print_preview,
};

}  // namespace commands

}  // namespace engine
