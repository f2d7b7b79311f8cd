/*
 * Saves workbooks and PDF exports through one path of plan, disk step and finish. plan_save
 * gathers the target, format and workbook from the engine, save_to_disk checks and writes from the
 * plan alone, and finish_save records the outcome on the document and builds the answer.
 * save_or_hand_over runs the last two in place unless a listener takes the plan. Plans for a PDF
 * or a copy use the same steps but leave the document's path and saved state alone.
 */
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "core/ascii.h"
#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/file/save_job.h"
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
#include "model/base64.h"

namespace engine {

namespace {

void queue_dialog(Engine& engine, std::string dialog) {
  UiEffect effect;
  effect.kind = UiEffect::Kind::OpenDialog;
  effect.dialog = std::move(dialog);
  effect.params = nlohmann::json::object();
  engine.ui_effects.push_back(std::move(effect));
}

// The dot is sought in the last component only: "a.pdf/book" has none there and is no PDF, while
// "Report.PDF" is one, as case is ignored.
bool is_pdf_name(std::string_view path) {
  const std::string_view last = last_path_component(path);
  const size_t dot = last.find_last_of('.');
  return dot != std::string_view::npos && core::ascii_iequals(last.substr(dot + 1), "pdf");
}

}  // namespace

// The target is the path given, else the document's own, else a queued dialog with a null answer.
// What the disk step needs is collected here, because it has no engine to ask.
std::variant<SavePlan, CommandResult> plan_save(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return CommandResult(std::move(active).error());
  Document& doc = *active.value();
  std::string target;
  if (const std::optional<std::string_view> path = params_str(params, "path")) {
    target = std::string(*path);
  } else if (doc.path) {
    target = doc.path->string();
  } else {
    queue_dialog(engine, "saveAs");
    return CommandResult(nlohmann::json());
  }
  if (std::optional<EngineError> unusable = unusable_path_error(target))
    return CommandResult(std::move(*unusable));
  // A PDF is an export of the sheet, not a save of the workbook.
  std::shared_ptr<const BuiltPdf> pdf;
  if (is_pdf_name(target)) {
    // Built now since it needs the engine; a failure returns before the disk is touched.
    Outcome<BuiltPdf> built = build_pdf(engine, nlohmann::json::object(), "file.exportPdf");
    if (!built) return CommandResult(std::move(built).error());
    pdf = std::make_shared<const BuiltPdf>(std::move(built).value());
  }
  std::optional<FileFormat> format = file_format_from_name(target);
  // The remembered format serves only the document's own path, compared as text. Any other name
  // without a known extension keeps an empty format and is refused in save_to_disk.
  if (!format && doc.save_format != kNoSaveFormat && doc.path && doc.path->string() == target)
    format = FileFormat(doc.save_format);
  // Filled by position, so the order must follow the members of SavePlan.
  return SavePlan{doc.id,
                  std::move(target),
                  format,
                  doc.workbook,
                  doc.path,
                  doc.disk_identity,
                  params_bool(params, "overwrite").value_or(false),
                  document_display_name(doc),
                  std::move(pdf)};
}

// Leaves the format unset, which is fine because save_to_disk writes a PDF before it asks for one.
SavePlan pdf_save_plan(const Document& doc, std::string target, BuiltPdf pdf) {
  SavePlan plan;
  plan.document_id = doc.id;
  plan.target = std::move(target);
  plan.workbook = doc.workbook;
  plan.display_name = document_display_name(doc);
  plan.pdf = std::make_shared<const BuiltPdf>(std::move(pdf));
  return plan;
}

// No document path or identity is set, so the target never counts as the document's own file, and
// the copy flag keeps finish_save from adopting it.
SavePlan copy_save_plan(const Document& doc, std::string target, FileFormat format) {
  SavePlan plan;
  plan.document_id = doc.id;
  plan.target = std::move(target);
  plan.format = format;
  plan.workbook = doc.workbook;
  plan.display_name = document_display_name(doc);
  plan.copy = true;
  return plan;
}

bool writes_through_save_job(std::string_view id) {
  static constexpr std::string_view kWriting[] = {"file.save",      "file.saveAs",     "file.exportPdf",
                                                  "file.exportCsv", "file.exportHtml", "file.print"};
  return std::find(std::begin(kWriting), std::end(kWriting), id) != std::end(kWriting);
}

CommandResult save_or_hand_over(Engine& engine, SavePlan plan) {
  // Made before the offer, which moves the plan and its target away when taken.
  nlohmann::json running{{"path", plan.target}, {"running", true}};
  if (SaveHandOver::offer(plan)) return running;
  return finish_save(engine, plan, save_to_disk(plan));
}

// Reads nothing but the plan, so it can run off the engine's thread. The checks go from cheap to
// costly, and the encoding starts only when the target may be written.
Outcome<SavedToDisk> save_to_disk(const SavePlan& plan, StopSwitch* stop) {
  notify_save_stage(SaveStage::Started, plan.target);
  const std::string& target = plan.target;
  if (stop && stop->stopped()) return save_stopped_error(target);
  note_disk_look(target);
  // With the error code passed in, a failed look does not throw; it reads as not a folder and the
  // save goes on.
  if (std::error_code ec; std::filesystem::is_directory(target, ec)) {
    std::filesystem::path example = std::filesystem::path(target) / plan.display_name;
    // A display name "Book" in folder "/tmp/out" suggests "/tmp/out/Book.xlsx"; a name that
    // already tells its format is kept.
    if (!file_format_from_name(example.string())) example += ".xlsx";
    return failed_error(
        fmt::format("{} is a folder: give the path of a file in it, such as {}", target, example.string()));
  }
  if (plan.refuse_existing) {
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name.
    if (struct stat info{}; ::lstat(target.c_str(), &info) == 0)
      return failed_error(fmt::format("A file named {} already exists. Choose another name.",
                                      std::string(last_path_component(target))));
  }
  if (plan.pdf) {
    Outcome<FileWritten> written = write_file_atomic(target, plan.pdf->bytes, std::nullopt, stop);
    if (!written) return std::move(written).error();
    // The empty identity and the false own_file are never used, as finish_save answers for a PDF
    // before it reaches them.
    return SavedToDisk{{}, std::move(written.value().notice), plan.pdf->bytes.size(), {}, false};
  }
  if (!plan.format) return unknown_file_format_error(target, kSavedExtensions);
  // The file this document read or wrote, changed since by someone else
  // (another program, another window of the workbook), is not replaced
  // unless the caller says so.
  const bool own_file = plan.document_path && names_same_file(*plan.document_path, target);
  // Holds an identity only for the document's own file without overwrite. For another target, or
  // with overwrite, there is nothing to compare with.
  const std::optional<FileIdentity> unchanged_from =
      own_file && !plan.overwrite ? plan.disk_identity : std::optional<FileIdentity>();
  if (changed_since(target, unchanged_from)) return changed_on_disk_error(target);
  notify_save_stage(SaveStage::Checked, target);

  // Kept in a local because source may refer into it until the encoding is done.
  const std::optional<model::Workbook> rebased = rebased_for_save(*plan.workbook, target);
  const model::Workbook& source = rebased ? *rebased : *plan.workbook;
  Outcome<EncodedWorkbook> encoded = save_workbook_bytes(source, target, *plan.format);
  if (!encoded) return std::move(encoded).error();
  notify_save_stage(SaveStage::Encoded, target);
  // Checked again under the write's lock: the encoding takes long enough
  // for another program to save meanwhile.
  Outcome<FileWritten> written = write_file_atomic(target, encoded.value().bytes, unchanged_from, stop);
  if (!written) return std::move(written).error();
  return SavedToDisk{std::move(encoded.value().notices), std::move(written.value().notice),
                     encoded.value().bytes.size(), content_identity(encoded.value().bytes), own_file};
}

// The document is found by id, as it may have moved in the list or closed during the write. If it
// is gone nothing is recorded, yet the answer still reports the file written.
CommandResult finish_save(Engine& engine, const SavePlan& plan, Outcome<SavedToDisk> outcome) {
  if (!outcome) return std::move(outcome).error();
  SavedToDisk& saved = outcome.value();
  if (plan.pdf) {
    nlohmann::json answer = exported_pdf_answer(*plan.pdf, plan.target, saved.written_notice);
    if (plan.answer_with_pdf)
      answer["base64"] = model::base64_encode_bytes(
          std::span(reinterpret_cast<const uint8_t*>(plan.pdf->bytes.data()), plan.pdf->bytes.size()));
    return answer;
  }
  // Only Xlsx and Json make the target the document's file. Saving book.xlsx as out.csv leaves the
  // path at book.xlsx.
  const bool takes_path = !plan.copy && (plan.format == FileFormat::Xlsx || plan.format == FileFormat::Json);
  for (Document& doc : engine.documents) {
    if (doc.id != plan.document_id) continue;
    if (takes_path) {
      // The workbook that was written, which need not be the one the document holds by now if
      // edits came in during the write.
      doc.saved = plan.workbook;
      doc.path = std::filesystem::path(plan.target);
    }
    // A CSV saved over its own file does not take the path but needs the new identity; otherwise
    // the next save would see our own write as a change by someone else.
    if (takes_path || saved.own_file) doc.disk_identity = saved.identity;
  }
  // A copy, so that the write notice joins the message without slipping into the warnings below.
  std::vector<std::string> notices = saved.content_notices;
  if (saved.written_notice) notices.push_back(*saved.written_notice);
  if (!notices.empty()) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::Message;
    effect.text = fmt::format("{}", fmt::join(notices, "\n\n"));
    engine.ui_effects.push_back(std::move(effect));
  }
  nlohmann::json result{{"path", plan.target}, {"bytes", saved.bytes}};
  // What the save could not carry over is part of the answer, not only a message.
  if (!saved.content_notices.empty()) result["warnings"] = saved.content_notices;
  if (saved.written_notice) result["notice"] = *saved.written_notice;
  return result;
}

CommandResult cmd_file_save(Engine& engine, const nlohmann::json& params) {
  std::variant<SavePlan, CommandResult> planned = plan_save(engine, params);
  if (CommandResult* answered = std::get_if<CommandResult>(&planned)) return std::move(*answered);
  return save_or_hand_over(engine, std::move(std::get<SavePlan>(planned)));
}

CommandResult cmd_file_save_as(Engine& engine, const nlohmann::json& params) {
  // Without this check cmd_file_save would fall back on the document's own path and write there
  // without asking.
  if (!params_str(params, "path")) {
    queue_dialog(engine, "saveAs");
    return nlohmann::json();
  }
  return cmd_file_save(engine, params);
}

}  // namespace engine
