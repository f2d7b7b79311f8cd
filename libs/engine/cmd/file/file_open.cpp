/*
 * Opens workbooks in three steps that share no state but their arguments. plan_open copies what is
 * needed out of the engine, open_from_disk reads and imports from that plan alone, and add_opened
 * puts the result into the engine. Because the middle step never touches the engine it can run
 * elsewhere, and so the last step checks again what may have changed in the meantime.
 * cmd_file_open either hands the plan over and answers at once or runs the steps in place. The
 * definitions of the file and window commands close the file.
 */
#include <fmt/format.h>

#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/file/open_job.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/entry_mode.h"
#include "engine/file/file_format.h"
#include "engine/file/file_read.h"
#include "engine/file/file_write.h"
#include "engine/file/import_notices.h"
#include "engine/file/save_stages.h"
#include "engine/file/workbook_import.h"
#include "engine/params.h"
#include "formula/char_class.h"
#include "model/base64.h"
#include "model/sheet_cells.h"
#include "package/sniff.h"

namespace engine {

namespace {

bool valid_text(std::string_view text) { return !text.empty() && !formula::first_invalid_utf8(text); }

// Either sign is enough: a name ending in .xlsx whose content is recognised as Xls counts as
// imported too. add_opened gives such a document no path, so a plain save asks where to write and
// does not replace the source.
bool imported_only(std::optional<FileFormat> format, package::FileKind kind) {
  return format == FileFormat::Xls || format == FileFormat::Xlsb || format == FileFormat::Ods ||
         kind == package::FileKind::Xlsb || kind == package::FileKind::Ods || kind == package::FileKind::Xls;
}

// The blank workbook a session starts with, never touched: opening a file
// takes its place.
bool untouched_blank(const Engine& engine) {
  // Must be the only document and the active one; with a second document open, a blank one stays.
  if (engine.documents.size() != 1 || engine.active != 0) return false;
  const Document& doc = engine.documents[0];
  // Undo entries count as touched even when the sheets are empty again, since removing the
  // document would throw that history away. A document without a workbook is not taken for blank
  // either.
  if (doc.path || doc.dirty() || !doc.undo.empty() || !doc.workbook) return false;
  for (const auto& sheet : doc.workbook->sheets)
    if (model::used_range(*sheet)) return false;
  return true;
}

}  // namespace

// The string only carries the bytes: they may be a zip package with zeros in it, so the result
// must not be handled as a C string or as readable text.
std::optional<std::string> base64_decode_text(std::string_view text) {
  std::optional<std::vector<uint8_t>> bytes = model::base64_decode_given(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Builds the text of the message box only. The password notice is left out here but still reaches
// the caller, because add_opened answers with the unfiltered notices as its warnings.
std::optional<std::string> import_warning_message(std::span<const std::string> notices) {
  std::vector<std::string_view> shown;
  for (const std::string& notice : notices)
    if (notice != kPasswordDroppedNotice) shown.push_back(notice);
  if (shown.empty()) return std::nullopt;
  std::string message;
  // At most five notices are spelled out. With seven to show, five appear, parted by blank lines,
  // and the last line counts 7 - 5 = 2 additional import warnings.
  for (size_t i = 0; i < shown.size() && i < 5; ++i) {
    if (i != 0) message += "\n\n";
    message += shown[i];
  }
  if (shown.size() > 5) message += fmt::format("\n\n{} additional import warnings.", shown.size() - 5);
  return message;
}

namespace {

// The answer for a file one of the documents holds already and that is not
// read again: the copy in memory matches the file, or has changes of its own
// that a reload would throw away.
nlohmann::json already_open_answer(Engine& engine, size_t index, std::string_view path,
                                   bool changed_on_disk) {
  const Document& doc = engine.documents[index];
  const std::string name(last_path_component(path));
  // Asking for a file that is already open also brings its document to the front, whichever of the
  // two notes is given.
  engine.active = index;
  nlohmann::json answer{{"index", index}, {"alreadyOpen", true}};
  if (!changed_on_disk) {
    answer["note"] =
        doc.dirty()
            ? fmt::format(
                  "{} is already open and has unsaved changes; this is that workbook, which differs from the "
                  "file by those changes. To load the file as it is on disk, close this workbook without "
                  "saving "
                  "(file.close with {{\"force\": true}}) and open it again",
                  name)
            : fmt::format("{} is already open; this is that workbook, which matches the file", name);
    return answer;
  }
  answer["changedOnDisk"] = true;
  answer["note"] = fmt::format(
      "{} is already open, and the file has changed on disk since it was opened or saved; the open copy "
      "differs from it and has changes that a reload would lose. To load the file as it is on disk, close "
      "this workbook without saving (file.close with {{\"force\": true}}) and open it again; to keep the "
      "open copy instead, save it with overwrite",
      name);
  return answer;
}

// Ids are what plans carry across the disk step, because positions shift when a document is
// removed. Empty means the document has been closed.
std::optional<size_t> document_index(const Engine& engine, uint64_t id) {
  for (size_t i = 0; i < engine.documents.size(); ++i)
    if (engine.documents[i].id == id) return i;
  return std::nullopt;
}

}  // namespace

EngineError open_stopped_error(std::string_view path) {
  return failed_error(fmt::format("{}: not opened: the open was stopped", path));
}

// Gives either a plan for the disk step or a finished answer: an error, or null once the open
// dialog is queued. It must run where the engine may be read, as the later disk step gets nothing
// but the plan.
std::variant<OpenPlan, CommandResult> plan_open(Engine& engine, const nlohmann::json& params) {
  OpenPlan plan;
  if (const std::optional<std::string_view> p = params_str(params, "password"))
    plan.password = std::string(*p);
  // Bytes win over a path when both are given. This plan leaves path unset, and that is how the
  // later steps know there is no file to look at, no identity to record and nothing to hand over.
  if (const std::optional<std::string_view> base64 = params_str(params, "base64")) {
    plan.name = std::string(params_str(params, "name").value_or("Book.xlsx"));
    std::optional<std::string> decoded = base64_decode_text(*base64);
    if (!decoded) return CommandResult(invalid_params_error("file.open", "invalid base64"));
    plan.bytes = std::move(*decoded);
    return plan;
  }
  const std::optional<std::string_view> path = params_str(params, "path");
  if (!path) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "open";
    effect.params = nlohmann::json::object();
    engine.ui_effects.push_back(std::move(effect));
    return CommandResult(nlohmann::json());
  }
  plan.name = std::string(*path);
  plan.path = plan.name;
  // A snapshot of the documents that have a file, with identity and unsaved state as of now.
  // open_from_disk searches this copy, and add_opened looks at the live documents again.
  for (const Document& doc : engine.documents)
    if (doc.path) plan.documents.push_back({doc.id, *doc.path, doc.disk_identity, doc.dirty()});
  return plan;
}

// Three outcomes: an error, a read with an import, or a read with only a holder, which says that
// an open document has the file and it was not read. A null stop means the open cannot be
// interrupted.
Outcome<ReadForOpen> open_from_disk(const OpenPlan& plan, StopSwitch* stop) {
  ReadForOpen read;
  std::string read_bytes;
  if (plan.path) {
    const std::string& path = *plan.path;
    notify_save_stage(SaveStage::Reading, path);
    const DocumentOnDisk* holder = nullptr;
    for (const DocumentOnDisk& doc : plan.documents) {
      // The same file named another way ("./book.xlsx", a relative path) is the same workbook.
      if (!names_same_file(doc.path, path)) continue;
      // The first match is the holder, while windows goes on counting every document on the file,
      // since the choice below depends on whether there is exactly one.
      if (!holder) holder = &doc;
      ++read.windows;
    }
    if (holder) {
      // Set even when the file is read again, so that add_opened knows which document the import
      // replaces.
      read.holder = holder->id;
      read.changed_on_disk = changed_since(path, holder->disk_identity);
      // Several windows on the workbook would not all follow a reload.
      if (!read.changed_on_disk || holder->dirty || read.windows != 1) return read;
    }
    // The switch is looked at before the read and again before the import, the two steps that can
    // take long. Nothing has reached the engine by then, so stopping needs no undoing.
    if (stop && stop->stopped()) return open_stopped_error(path);
    Outcome<std::string> bytes = read_file_to_open(path);
    if (!bytes) return std::move(bytes).error();
    read_bytes = std::move(bytes).value();
    // Of the bytes read: a change made while reading shows as one.
    read.read_identity = content_identity(read_bytes);
  }
  if (stop && stop->stopped()) return open_stopped_error(plan.name);
  // For a file the bytes are the local ones just read; otherwise they are those decoded into the
  // plan. The name goes along in both cases.
  Outcome<WorkbookImport> opened =
      open_workbook_with_password(plan.name, plan.path ? read_bytes : plan.bytes, plan.password);
  if (!opened) return std::move(opened).error();
  read.imported = std::move(opened).value();
  model::Workbook& workbook = read.imported->workbook;
  // Any location the import left is dropped first, so bytes that came with the command end up with
  // none. For a file it is the absolute path, and stays empty if none can be formed.
  workbook.source_path.reset();
  if (plan.path) {
    if (std::optional<std::string> absolute = absolute_path_text(*plan.path))
      workbook.source_path = model::SourceLocation{std::move(*absolute), false};
  }
  return read;
}

// Runs after the disk step, possibly much later, so every decision about open documents is taken
// from the engine as it is now and not from the plan. The refusals come first; the engine's
// documents change only once nothing can turn the open down.
CommandResult add_opened(Engine& engine, const OpenPlan& plan, Outcome<ReadForOpen> outcome) {
  if (!outcome) return std::move(outcome).error();
  ReadForOpen& read = outcome.value();
  const std::string& name = plan.name;
  // The holder as things stand now: it may have closed, or changed, meanwhile.
  std::optional<size_t> reload = read.holder ? document_index(engine, *read.holder) : std::nullopt;
  // Covers a holder that was clean when planned but edited during the read: its import is
  // discarded and the person's changes stay. For example, a file changed on disk and a single
  // clean window lead to an import, but one keystroke committed meanwhile makes dirty() true and
  // this answer is given.
  if (reload && (!read.imported || engine.documents[*reload].dirty()))
    return already_open_answer(engine, *reload, name, read.changed_on_disk);
  // Nothing was read because a document held the file, and that document is gone by now, so there
  // is neither a copy to show nor one to add.
  if (!read.imported)
    return failed_error(fmt::format("{} was closed while it was being opened; open it again", name));
  WorkbookImport& imported = *read.imported;

  // The format comes from the name and the kind from the import, and the two may disagree; both
  // are consulted below.
  const std::optional<FileFormat> format = file_format_from_name(name);
  const package::FileKind kind = imported.kind;
  const std::string_view last = last_path_component(name);
  std::string title;
  std::optional<std::filesystem::path> doc_path;
  if (imported_only(format, kind)) {
    title = fmt::format("{} (imported).xlsx", file_stem_or_book(name));
  } else {
    title = valid_text(last) ? std::string(last) : std::string("Book");
    // An encrypted source gets no path, so a plain save asks for a place and does not write over
    // the protected file. Bytes without a file have no path to keep.
    if (plan.path && kind != package::FileKind::Encrypted) doc_path = std::filesystem::path(*plan.path);
  }

  // A reload is a write like any other to the cell a person is typing into:
  // refused when the file gives it other content, and otherwise the guard
  // follows the cell into the copy read again.
  std::optional<CellBeingEdited>& edited = engine.cell_being_edited;
  // Worked out while the old copy is still in the list, because the comparison reads its id at the
  // reload position.
  const bool reload_under_person = reload && edited && edited->document == engine.documents[*reload].id;
  if (reload_under_person) {
    // Has to come before any removal: a refusal returns with the old copy still open and the cell
    // still being edited.
    if (auto refusal =
            check_cell_being_edited(*edited, *engine.documents[*reload].workbook, imported.workbook))
      return std::move(*refusal);
  }
  // The file is read off the frame, so a person may have begun typing
  // meanwhile: the workbook read then joins behind the cell being typed in,
  // which stays shown, and a blank book being typed into is not untouched.
  const bool typing_shown =
      edited && !reload_under_person && document_index(engine, edited->document) == engine.active;
  const uint64_t typed_in = typing_shown ? edited->document : 0;
  // Only now that the file has been read does the stale copy go.
  if (reload) remove_document(engine, *reload);
  // Asked after the stale copy has gone, since the test wants exactly one document: a blank book
  // left alone by that removal can then give way too.
  if (untouched_blank(engine) && !(typing_shown && typed_in == engine.documents[0].id))
    remove_document(engine, 0);
  // The workbook is moved out of the import here. From this point only its notices may be read,
  // and the sheet names below come from the engine's document.
  Document doc = document_new(std::move(imported.workbook), std::move(doc_path), std::move(title));
  // The identity of the bytes imported is what later saves compare the file with, so a write by
  // another program after the read is noticed.
  if (doc.path) doc.disk_identity = read.read_identity;
  // Remembers the format for a file whose name does not tell it but whose content is Xlsx.
  // plan_save falls back on this when the document is saved to the very same path.
  if (!format && kind == package::FileKind::Xlsx) doc.save_format = uint8_t(FileFormat::Xlsx);
  const size_t index = add_document(engine, std::move(doc));
  // The old id went with the removed copy; without this the guard would point at a document that
  // no longer exists.
  if (reload_under_person) edited->document = engine.documents[index].id;
  // Looked up by id again because the removals may have shifted positions. The lookup cannot come
  // back empty: neither removal above takes the document being typed in when typing_shown is true.
  if (typing_shown) engine.active = *document_index(engine, typed_in);

  if (std::optional<std::string> message = import_warning_message(imported.notices)) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::Message;
    effect.text = std::move(*message);
    engine.ui_effects.push_back(std::move(effect));
  }
  nlohmann::json sheets = nlohmann::json::array();
  for (const auto& sheet : engine.documents[index].workbook->sheets) sheets.push_back(sheet->name);
  // This is the position of the opened workbook, which is not the active one when a person was
  // typing elsewhere.
  nlohmann::json answer{{"index", index},
                        {"title", document_display_name(engine.documents[index])},
                        {"sheets", std::move(sheets)},
                        {"warnings", imported.notices}};
  // Used only as a flag by now: the position it holds belonged to the removed copy.
  if (reload) {
    answer["reloaded"] = true;
    answer["note"] = fmt::format(
        "{} was already open, without unsaved changes, and the file had changed on disk since; it was read "
        "again",
        std::string(last));
  }
  return answer;
}

// The plan either settles the matter at once, as with a dialog or bad base64, or goes through the
// disk step.
CommandResult cmd_file_open(Engine& engine, const nlohmann::json& params) {
  std::variant<OpenPlan, CommandResult> planned = plan_open(engine, params);
  if (CommandResult* answered = std::get_if<CommandResult>(&planned)) return std::move(*answered);
  OpenPlan& plan = std::get<OpenPlan>(planned);
  // Only a file is read from disk; bytes that came with the command are
  // imported where they came.
  if (plan.path) {
    // Built before the offer, because a taken offer moves the plan away together with its path. A
    // declined offer leaves the plan whole, so the line after the branch can still use it.
    nlohmann::json running{{"path", *plan.path}, {"running", true}};
    if (OpenHandOver::offer(plan)) return running;
  }
  return add_opened(engine, plan, open_from_disk(plan));
}

namespace commands {

// None is required: with neither base64 nor path, plan_open queues the dialog.
constexpr ParamDef kFileOpenParams[] = {
    {.name = "path", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly},
    {.name = "base64", .type = ParamType::TextOnly},
    {.name = "password", .type = ParamType::TextOnly},
};
const CommandDef kFileOpen = {
    .id = "file.open",
    .label = "Open…",
    .shortcut = "Cmd+O",
    .ribbon = {"File"},
    .doc =
        R"~({path} | {name, base64}, plus {password} for a password-protected workbook (xlsx, xlsm, xls import, xlsb and ods data import, csv, tsv, txt, json))~",
    .params = kFileOpenParams,
    .precondition = PreconditionKind::Always,
    .journal = true,
    .reach = ViewReach::OpensDocument,
    .handler = cmd_file_open,
};

// Without a path the document's own file is the target, and a missing overwrite counts as false.
constexpr ParamDef kFileSaveParams[] = {
    {.name = "path", .type = ParamType::TextOnly},
    {.name = "overwrite", .type = ParamType::Flag},
};
const CommandDef kFileSave = {
    .id = "file.save",
    .label = "Save",
    .shortcut = "Cmd+S",
    .ribbon = {"File"},
    .doc =
        R"~({path?, overwrite?} (xlsx by default; .csv/.tsv/.json/.html/.pdf by extension); the workbook's own file, changed on disk since it was opened or saved, is replaced only with overwrite: true)~",
    .params = kFileSaveParams,
    .journal = true,
    .handler = cmd_file_save,
};

constexpr ParamDef kFileSaveAsParams[] = {
    {.name = "path", .type = ParamType::TextOnly, .required = true},
    {.name = "overwrite", .type = ParamType::Flag},
};
const CommandDef kFileSaveAs = {
    .id = "file.saveAs",
    .label = "Save As…",
    .shortcut = "Cmd+Shift+S",
    .ribbon = {"File"},
    .doc = R"~({path} (.xlsx, .csv, .tsv, .json, .html, or .pdf: a PDF of the active sheet))~",
    .params = kFileSaveAsParams,
    .journal = true,
    .handler = cmd_file_save_as,
};

constexpr ParamDef kFileSaveBytesParams[] = {
    {.name = "format", .type = ParamType::TextOnly},
};
const CommandDef kFileSaveBytes = {
    .id = "file.saveBytes",
    .label = "Encode Workbook",
    .doc = R"~({format?: xlsx|csv|tsv|json|html} → {base64})~",
    .params = kFileSaveBytesParams,
    .handler = cmd_file_save_bytes,
};

constexpr ParamDef kFileCloseParams[] = {
    {.name = "force", .type = ParamType::Flag},
};
// The notes in already_open_answer quote this id and its force parameter to callers, so a rename
// here has to be made there as well.
const CommandDef kFileClose = {
    .id = "file.close",
    .label = "Close",
    .shortcut = "Cmd+W",
    .ribbon = {"File"},
    .doc = R"~({force?: bool})~",
    .params = kFileCloseParams,
    .journal = true,
    .reach = ViewReach::ClosesDocument,
    .handler = cmd_file_close,
};

// Shared by the CSV and the web page export, so a change reaches both commands.
constexpr ParamDef kExportParams[] = {
    {.name = "path", .type = ParamType::TextOnly, .required = true},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kFileExportCsv = {
    .id = "file.exportCsv",
    .label = "Export as CSV",
    .ribbon = {"File", "Export"},
    .doc = R"~({path, sheet?})~",
    .params = kExportParams,
    .journal = true,
    .handler = cmd_file_export_csv,
};

const CommandDef kFileExportHtml = {
    .id = "file.exportHtml",
    .label = "Save as Web Page",
    .ribbon = {"File", "Export"},
    .doc = R"~({path})~",
    .params = kExportParams,
    .journal = true,
    .handler = cmd_file_export_html,
};

const CommandDef kFileOptions = {
    .id = "file.options",
    .label = "Options",
    .ribbon = {"File"},
    .doc =
        R"~({} → {calculation: {mode, iterative, maxIterations, maxChange}} for the active workbook (the interface opens File › Options; change settings with their own commands, e.g. formulas.calculationOptions, and in the window view.theme and app.language.set))~",
    .precondition = PreconditionKind::Always,
    .handler = cmd_file_options,
};

constexpr ParamDef kWindowActivateParams[] = {
    {.name = "index", .type = ParamType::Count, .required = true, .max = kAnyWholeNumber},
};
const CommandDef kWindowActivate = {
    .id = "window.activate",
    .label = "Switch Window",
    .ribbon = {"Window"},
    .doc = R"~({index})~",
    .params = kWindowActivateParams,
    .journal = true,
    .reach = ViewReach::SwitchesView,
    .handler = cmd_window_activate,
};

}  // namespace commands

}  // namespace engine
