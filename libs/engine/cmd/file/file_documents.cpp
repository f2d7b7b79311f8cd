// The file commands that encode, export or close documents, read the
// calculation options and switch windows.

#include <cmath>

#include <fmt/format.h>

#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/file/save_job.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/file/file_format.h"
#include "engine/file/file_write.h"
#include "engine/file/workbook_encode.h"
#include "engine/params.h"
#include "model/base64.h"

namespace engine {

namespace {

// The return after the switch answers for a value that is none of the enumerators.
std::string_view calc_mode_param(model::CalcMode mode) {
  switch (mode) {
    case model::CalcMode::Automatic:
      return "automatic";
    case model::CalcMode::AutomaticExceptTables:
      return "automaticExceptTables";
    case model::CalcMode::Manual:
      return "manual";
  }
  return "automatic";
}

// A non-negative whole JSON number written without fraction or exponent.
std::optional<uint64_t> whole_number(const nlohmann::json& params, const char* key) {
  if (!params.is_object()) return std::nullopt;
  const auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  if (it->is_number_unsigned()) return it->get<uint64_t>();
  // A JSON value built from a signed C++ integer is stored as signed even when it is not negative,
  // so it needs this second test. A value such as 2.0 is a float and gives none.
  if (it->is_number_integer() && it->get<int64_t>() >= 0) return uint64_t(it->get<int64_t>());
  return std::nullopt;
}

// Shared by the CSV and HTML exports, which differ only in the extension passed. The extension
// completes the target name, and the format is then looked up from that name.
CommandResult export_sheet_file(Engine& engine, const nlohmann::json& params, std::string_view extension) {
  const std::optional<std::string_view> path = params_str(params, "path");
  if (!path) return invalid_params_error("file.export", "missing `path`");
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  // Choosing a sheet below sets the active sheet of this copy, so the open document keeps its own
  // active sheet.
  model::Workbook copy = *active.value()->workbook;
  if (params.is_object() && params.contains("sheet")) {
    Outcome<size_t> sheet = resolve_sheet_param(&copy, params);
    if (!sheet) return std::move(sheet).error();
    copy.active_sheet = sheet.value();
  }
  std::string target(*path);
  const std::string suffix = fmt::format(".{}", extension);
  // "report" becomes "report.csv" and "report.csv" stays as it is; another ending is kept and
  // added to, so "report.txt" becomes "report.txt.csv".
  if (!target.ends_with(suffix)) target += suffix;
  const std::optional<FileFormat> format = file_format_from_name(target);
  if (!format) return unknown_file_format_error(target, kEncodedExtensions);
  // Written as a copy is, off the frame where a window listens.
  SavePlan plan = copy_save_plan(*active.value(), std::move(target), *format);
  // The plan was made from the document, so its workbook is replaced by the copy; otherwise the
  // chosen `sheet` would have no effect on the export.
  plan.workbook = std::make_shared<const model::Workbook>(std::move(copy));
  return save_or_hand_over(engine, std::move(plan));
}

}  // namespace

// Encodes the active workbook in memory and returns it in the result, with no path involved. The
// format defaults to xlsx, and an encoding failure is returned as the command's error.
CommandResult cmd_file_save_bytes(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();
  const std::string format(params_str(params, "format").value_or("xlsx"));
  // The "x." stem serves only to form a file name with the wanted extension; the name returned
  // below is built from the document's display name.
  Outcome<EncodedWorkbook> encoded = encode_workbook(*doc.workbook, "x." + format);
  if (!encoded) return std::move(encoded).error();
  const std::string& bytes = encoded.value().bytes;
  // Base64 lets the binary content travel in a JSON string. `bytes` counts the encoded file
  // itself, not the longer text: 3 bytes make 4 characters.
  return nlohmann::json{{"name", fmt::format("{}.{}", file_stem_or_book(document_display_name(doc)), format)},
                        {"base64", model::base64_encode_bytes(std::span(
                                       reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))},
                        {"bytes", bytes.size()}};
}

CommandResult cmd_file_close(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  // Only a JSON true forces the close; 1 or "true" does not. The `contains` test must come first,
  // because indexing a const JSON object requires the key to exist.
  const bool force = params.is_object() && params.contains("force") && params["force"] == true;
  // Unsaved changes leave the document open and queue the dialog instead. This is still a
  // successful result, so a caller has to read `closed` to learn whether the document went away.
  if (active.value()->dirty() && !force) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "saveChanges";
    effect.params = nlohmann::json{{"title", document_display_name(*active.value())}};
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json{{"closed", false}, {"dirty", true}};
  }
  remove_document(engine, engine.active);
  return nlohmann::json{{"closed", true}};
}

CommandResult cmd_file_export_csv(Engine& engine, const nlohmann::json& params) {
  return export_sheet_file(engine, params, "csv");
}

CommandResult cmd_file_export_html(Engine& engine, const nlohmann::json& params) {
  return export_sheet_file(engine, params, "html");
}

// Queues the options dialog before looking for a document, so it opens even with none active;
// `calculation` is then null.
CommandResult cmd_file_options(Engine& engine, const nlohmann::json&) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = "options";
  effect.params = nlohmann::json::object();
  engine.ui_effects.push_back(std::move(effect));
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return nlohmann::json{{"calculation", nullptr}};
  const model::CalcSettings& calc = doc->workbook->calc;
  return nlohmann::json{{"calculation",
                         {{"mode", calc_mode_param(calc.mode)},
                          {"iterative", calc.iterative},
                          {"maxIterations", calc.max_iterations},
                          {"maxChange", std::isfinite(calc.max_change) ? nlohmann::json(calc.max_change)
                                                                       : nlohmann::json(nullptr)}}}};
}

// The index counts from zero: with three documents open, 0 to 2 are accepted. Success changes only
// which document is active and returns a JSON null.
CommandResult cmd_window_activate(Engine& engine, const nlohmann::json& params) {
  const std::optional<uint64_t> index = whole_number(params, "index");
  if (!index) return invalid_params_error("window.activate", "missing `index`");
  const uint64_t clamped = std::min<uint64_t>(*index, 4'294'967'295u);
  // The range check comes before the assignment, so a refused index leaves the active document as
  // it was.
  if (clamped >= engine.documents.size()) return invalid_params_error("window.activate", "no such window");
  engine.active = size_t(clamped);
  return nlohmann::json();
}

}  // namespace engine
