#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "core/ascii.h"
#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/page_setup/print_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/file/file_format.h"
#include "engine/file/file_identity.h"
#include "engine/file/file_write.h"
#include "engine/file/save_stages.h"
#include "engine/file/workbook_encode.h"
#include "engine/params.h"

namespace engine {

namespace {

void queue_dialog(Engine& engine, std::string dialog) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = std::move(dialog);
  effect.params = nlohmann::json::object();
  engine.ui_effects.push_back(std::move(effect));
}

bool is_pdf_name(std::string_view path) {
  const std::string_view last = last_path_component(path);
  const size_t dot = last.find_last_of('.');
  return dot != std::string_view::npos && core::ascii_iequals(last.substr(dot + 1), "pdf");
}

}  // namespace

CommandResult cmd_file_save(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  Document& doc = *active.value();
  std::string target;
  if (const std::optional<std::string_view> path = params_str(params, "path")) {
    target = std::string(*path);
  } else if (doc.path) {
    target = doc.path->string();
  } else {
    queue_dialog(engine, "saveAs");
    return nlohmann::json();
  }
  if (std::optional<EngineError> unusable = unusable_path_error(target)) return std::move(*unusable);
  if (std::error_code ec; std::filesystem::is_directory(target, ec)) {
    std::filesystem::path example = std::filesystem::path(target) / document_display_name(doc);
    if (!file_format_from_name(example.string())) example += ".xlsx";
    return failed_error(
        fmt::format("{} is a folder: give the path of a file in it, such as {}", target, example.string()));
  }
  // A PDF is an export of the sheet, not a save of the workbook.
  if (is_pdf_name(target)) return cmd_export_pdf(engine, nlohmann::json{{"path", target}});
  // The file this document read or wrote, changed since by someone else
  // (another program, another window of the workbook), is not replaced
  // unless the caller says so.
  const bool own_file = doc.path && names_same_file(*doc.path, target);
  const bool overwrite = params_bool(params, "overwrite").value_or(false);
  const std::optional<FileIdentity> unchanged_from =
      own_file && !overwrite ? doc.disk_identity : std::optional<FileIdentity>();
  if (changed_since(target, unchanged_from)) return changed_on_disk_error(target);
  notify_save_stage(SaveStage::Checked, target);

  std::optional<FileFormat> format = file_format_from_name(target);
  if (!format && doc.save_format != kNoSaveFormat && doc.path && doc.path->string() == target)
    format = FileFormat(doc.save_format);
  if (!format) return unknown_file_format_error(target, kSavedExtensions);
  const std::optional<model::Workbook> rebased = rebased_for_save(*doc.workbook, target);
  const model::Workbook& source = rebased ? *rebased : *doc.workbook;
  Outcome<EncodedWorkbook> encoded = save_workbook_bytes(source, target, *format);
  if (!encoded) return std::move(encoded).error();
  notify_save_stage(SaveStage::Encoded, target);
  // Checked again under the write's lock: the encoding takes long enough
  // for another program to save meanwhile.
  Outcome<FileWritten> written = write_file_atomic(target, encoded.value().bytes, unchanged_from);
  if (!written) return std::move(written).error();
  std::vector<std::string>& notices = encoded.value().notices;
  const auto content_notices = static_cast<std::ptrdiff_t>(notices.size());
  if (written.value().notice) notices.push_back(*written.value().notice);

  if (format == FileFormat::Xlsx || format == FileFormat::Json) {
    doc.saved = doc.workbook;
    doc.path = std::filesystem::path(target);
  }
  if (doc.path && names_same_file(*doc.path, target)) doc.disk_identity = content_identity(encoded.value().bytes);
  if (!notices.empty()) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::Message;
    effect.text = fmt::format("{}", fmt::join(notices, "\n\n"));
    engine.ui_effects.push_back(std::move(effect));
  }
  nlohmann::json result{{"path", target}, {"bytes", encoded.value().bytes.size()}};
  // What the save could not carry over is part of the answer, not only a message.
  if (content_notices > 0)
    result["warnings"] = std::vector<std::string>(notices.begin(), notices.begin() + content_notices);
  if (written.value().notice) result["notice"] = *written.value().notice;
  return result;
}

CommandResult cmd_file_save_as(Engine& engine, const nlohmann::json& params) {
  if (!params_str(params, "path")) {
    queue_dialog(engine, "saveAs");
    return nlohmann::json();
  }
  return cmd_file_save(engine, params);
}

}  // namespace engine
