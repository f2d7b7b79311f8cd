#include <fmt/format.h>

#include "engine/cmd/file/file_commands.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/entry_mode.h"
#include "engine/file/file_format.h"
#include "engine/file/file_read.h"
#include "engine/file/file_write.h"
#include "engine/file/import_notices.h"
#include "engine/file/workbook_import.h"
#include "engine/params.h"
#include "formula/char_class.h"
#include "model/base64.h"
#include "model/sheet_cells.h"
#include "package/sniff.h"

namespace engine {

namespace {

bool valid_text(std::string_view text) { return !text.empty() && !formula::first_invalid_utf8(text); }

bool imported_only(std::optional<FileFormat> format, package::FileKind kind) {
  return format == FileFormat::Xls || format == FileFormat::Xlsb || format == FileFormat::Ods ||
         kind == package::FileKind::Xlsb || kind == package::FileKind::Ods || kind == package::FileKind::Xls;
}

// The blank workbook a session starts with, never touched: opening a file
// takes its place.
bool untouched_blank(const Engine& engine) {
  if (engine.documents.size() != 1 || engine.active != 0) return false;
  const Document& doc = engine.documents[0];
  if (doc.path || doc.dirty() || !doc.undo.empty() || !doc.workbook) return false;
  for (const auto& sheet : doc.workbook->sheets)
    if (model::used_range(*sheet)) return false;
  return true;
}

}  // namespace

std::optional<std::string> base64_decode_text(std::string_view text) {
  std::optional<std::vector<uint8_t>> bytes = model::base64_decode_given(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> import_warning_message(std::span<const std::string> notices) {
  std::vector<std::string_view> shown;
  for (const std::string& notice : notices)
    if (notice != kPasswordDroppedNotice) shown.push_back(notice);
  if (shown.empty()) return std::nullopt;
  std::string message;
  for (size_t i = 0; i < shown.size() && i < 5; ++i) {
    if (i != 0) message += "\n\n";
    message += shown[i];
  }
  if (shown.size() > 5) message += fmt::format("\n\n{} additional import warnings.", shown.size() - 5);
  return message;
}

// The answer for a path one of the documents holds already. The copy in
// memory stays when it matches the file, or when it has changes of its own
// that a reload would throw away; the caller hears which. A file changed on
// disk under a copy without changes is read again (`reload` names it).
std::optional<nlohmann::json> already_open(Engine& engine, std::string_view path,
                                           std::optional<size_t>& reload) {
  std::optional<size_t> found;
  size_t windows = 0;
  for (size_t i = 0; i < engine.documents.size(); ++i) {
    const Document& doc = engine.documents[i];
    // The same file named another way ("./book.xlsx", a relative path) is the same workbook.
    if (!doc.path || !names_same_file(*doc.path, path)) continue;
    if (!found) found = i;
    ++windows;
  }
  if (!found) return std::nullopt;
  const Document& doc = engine.documents[*found];
  const std::string name(last_path_component(path));
  nlohmann::json answer{{"index", *found}, {"alreadyOpen", true}};
  if (!changed_since(path, doc.disk_identity)) {
    engine.active = *found;
    answer["note"] =
        doc.dirty()
            ? fmt::format(
                  "{} is already open and has unsaved changes; this is that workbook, which differs from the "
                  "file by those changes. To load the file as it is on disk, close this workbook without saving "
                  "(file.close with {{\"force\": true}}) and open it again",
                  name)
            : fmt::format("{} is already open; this is that workbook, which matches the file", name);
    return answer;
  }
  // Several windows on the workbook would not all follow a reload.
  if (!doc.dirty() && windows == 1) {
    reload = *found;
    return std::nullopt;
  }
  engine.active = *found;
  answer["changedOnDisk"] = true;
  answer["note"] = fmt::format(
      "{} is already open, and the file has changed on disk since it was opened or saved; the open copy "
      "differs from it and has changes that a reload would lose. To load the file as it is on disk, close "
      "this workbook without saving (file.close with {{\"force\": true}}) and open it again; to keep the "
      "open copy instead, save it with overwrite",
      name);
  return answer;
}

CommandResult cmd_file_open(Engine& engine, const nlohmann::json& params) {
  std::optional<size_t> reload;
  const std::optional<std::string_view> base64 = params_str(params, "base64");
  const std::optional<std::string_view> path = params_str(params, "path");
  std::string name;
  std::string bytes;
  std::optional<FileIdentity> read_identity;
  if (base64) {
    name = std::string(params_str(params, "name").value_or("Book.xlsx"));
    std::optional<std::string> decoded = base64_decode_text(*base64);
    if (!decoded) return invalid_params_error("file.open", "invalid base64");
    bytes = std::move(*decoded);
  } else if (path) {
    std::optional<nlohmann::json> open_already = already_open(engine, *path, reload);
    if (open_already) return std::move(*open_already);
    Outcome<std::string> read = read_file_to_open(*path);
    if (!read) return std::move(read).error();
    bytes = std::move(read).value();
    // Of the bytes read: a change made while reading shows as one.
    read_identity = content_identity(bytes);
    name = std::string(*path);
  } else {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "open";
    effect.params = nlohmann::json::object();
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }

  std::optional<std::string> password;
  if (const std::optional<std::string_view> p = params_str(params, "password")) password = std::string(*p);
  Outcome<WorkbookImport> opened = open_workbook_with_password(name, bytes, password);
  if (!opened) return std::move(opened).error();
  WorkbookImport imported = std::move(opened).value();

  imported.workbook.source_path.reset();
  if (path) {
    if (std::optional<std::string> absolute = absolute_path_text(*path))
      imported.workbook.source_path = model::SourceLocation{std::move(*absolute), false};
  }

  const std::optional<FileFormat> format = file_format_from_name(name);
  const package::FileKind kind = imported.kind;
  const std::string_view last = last_path_component(name);
  std::string title;
  std::optional<std::filesystem::path> doc_path;
  if (imported_only(format, kind)) {
    title = fmt::format("{} (imported).xlsx", file_stem_or_book(name));
  } else {
    title = valid_text(last) ? std::string(last) : std::string("Book");
    if (path && kind != package::FileKind::Encrypted) doc_path = std::filesystem::path(std::string(*path));
  }

  // A reload is a write like any other to the cell a person is typing into:
  // refused when the file gives it other content, and otherwise the guard
  // follows the cell into the copy read again.
  std::optional<CellBeingEdited>& edited = engine.cell_being_edited;
  const bool reload_under_person = reload && edited && edited->document == engine.documents[*reload].id;
  if (reload_under_person) {
    if (auto refusal = check_cell_being_edited(*edited, *engine.documents[*reload].workbook, imported.workbook))
      return std::move(*refusal);
  }
  // Only now that the file has been read does the stale copy go.
  if (reload) remove_document(engine, *reload);
  if (untouched_blank(engine)) remove_document(engine, 0);
  Document doc = document_new(std::move(imported.workbook), std::move(doc_path), std::move(title));
  if (doc.path) doc.disk_identity = read_identity;
  if (!format && kind == package::FileKind::Xlsx) doc.save_format = uint8_t(FileFormat::Xlsx);
  const size_t index = add_document(engine, std::move(doc));
  if (reload_under_person) edited->document = engine.documents[index].id;

  if (std::optional<std::string> message = import_warning_message(imported.notices)) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::Message;
    effect.text = std::move(*message);
    engine.ui_effects.push_back(std::move(effect));
  }
  nlohmann::json sheets = nlohmann::json::array();
  for (const auto& sheet : engine.documents[index].workbook->sheets) sheets.push_back(sheet->name);
  nlohmann::json answer{{"index", index},
                        {"title", document_display_name(engine.documents[index])},
                        {"sheets", std::move(sheets)},
                        {"warnings", imported.notices}};
  if (reload) {
    answer["reloaded"] = true;
    answer["note"] = fmt::format(
        "{} was already open, without unsaved changes, and the file had changed on disk since; it was read "
        "again",
        std::string(last_path_component(name)));
  }
  return answer;
}

namespace commands {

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
