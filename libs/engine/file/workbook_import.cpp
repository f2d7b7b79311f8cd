/*
 * Turns a file's bytes into a workbook with notices, or into an error worded for the user. The
 * content is sniffed first: a recognised workbook container goes to its reader whatever the file
 * is called, and only for other content does the extension decide, with delimited text as the last
 * choice. Opening adds two steps around this import: an encrypted package is decrypted and sniffed
 * again before it, and automatic row heights are refitted after it. Importing bytes directly does
 * neither.
 */
#include "engine/file/workbook_import.h"

#include <fmt/format.h>

#include "autofit/row_autofit.h"
#include "core/ascii.h"
#include "core/unicode_text.h"
#include "docjson/workbook_reader.h"
#include "engine/file/file_format.h"
#include "engine/file/file_read.h"
#include "engine/file/import_notices.h"
#include "formula/char_class.h"
#include "import/crypt/package_decrypt.h"
#include "import/csv/csv_import.h"
#include "import/ods/ods_import.h"
#include "import/xls/xls_workbook.h"
#include "import/xlsb/xlsb_workbook.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "package/sniff.h"
#include "xlsx/import_xlsx.h"

namespace engine {

namespace {

EngineError cannot_open(std::string_view name, std::string_view why) {
  return failed_error(fmt::format("We can't open '{}': {}", name, why));
}
// Moves the contents out of the reader's result. The kind of file is not set here;
// import_workbook_bytes fills it in for every reader.
WorkbookImport from_reader(package::ImportResult&& imported) {
  return WorkbookImport{.workbook = std::move(imported.workbook),
                        .notices = std::move(imported.notices),
                        .unread_sheets = std::move(imported.unread_sheets)};
}

EngineError cannot_import(std::string_view name, std::string_view why) {
  return failed_error(fmt::format("We can't import '{}': {}", name, why));
}

Outcome<WorkbookImport> read_xlsx(std::string_view name, std::string_view bytes) {
  package::XlsxResult<package::ImportResult> imported = xlsx::import_xlsx(bytes);
  if (!imported) return cannot_open(name, package::xlsx_error_text(imported.error()));
  return from_reader(std::move(*imported));
}

Outcome<WorkbookImport> read_xls(std::string_view name, std::string_view bytes) {
  package::XlsxResult<package::ImportResult> imported = imports::import_xls(bytes);
  if (!imported) return cannot_open(name, package::xlsx_error_text(imported.error()));
  return from_reader(std::move(*imported));
}

Outcome<WorkbookImport> read_xlsb(std::string_view name, std::string_view bytes) {
  package::XlsxResult<package::ImportResult> imported = imports::import_xlsb(bytes);
  if (!imported) return cannot_import(name, package::xlsx_error_text(imported.error()));
  return from_reader(std::move(*imported));
}

Outcome<WorkbookImport> read_ods(std::string_view name, std::string_view bytes) {
  package::XlsxResult<package::ImportResult> imported = imports::import_ods(bytes);
  if (!imported) return cannot_import(name, package::xlsx_error_text(imported.error()));
  return from_reader(std::move(*imported));
}

// Delimiter 0 detects it. The reader's only error is shown without a file name.
Outcome<WorkbookImport> read_delimited_text(std::string_view bytes, uint8_t delimiter) {
  imports::CsvOptions options;
  options.delimiter = delimiter;
  options.quote = '"';
  package::XlsxResult<package::ImportResult> imported = imports::import_csv(bytes, options);
  if (!imported) return failed_error(package::xlsx_error_text(imported.error()));
  return from_reader(std::move(*imported));
}

// Only a damaged file leaves the switch, for the message after it. A wrong password gets a message
// without the file name, since the file itself is not at fault.
std::string decrypt_error_message(std::string_view name, const imports::DecryptError& error) {
  switch (error.kind) {
    case imports::DecryptErrorKind::WrongPassword:
      return "The password is incorrect. Check that Caps Lock is off and try again.";
    case imports::DecryptErrorKind::Unsupported:
      return fmt::format(
          "'{}' uses {} encryption, which Varnell can't open yet. Remove the password in Doded and try "
          "again.",
          name, error.text);
    case imports::DecryptErrorKind::Damaged:
      break;
  }
  return fmt::format("We can't open '{}': the encrypted file is damaged ({}).", name, error.text);
}

Outcome<WorkbookImport> read_native_json(std::string_view bytes) {
  core::Result<model::Workbook> read = docjson::workbook_from_json(bytes);
  if (!read) return failed_error(fmt::format("not a Varnell JSON workbook: {}", read.error()));
  model::Workbook workbook = std::move(read).value();
  // Done before any caller sees the workbook, so the refit and later lookups work on a reindexed
  // style table.
  model::style_table_reindex(workbook.styles.mut());
  // A workbook always has a sheet to show.
  if (workbook.sheets.empty()) {
    workbook.sheets.push_back(model::SheetSlot(model::sheet_new("Sheet1")));
    workbook.active_sheet = 0;
  }
  return WorkbookImport{std::move(workbook), {}};
}

// The rows holding cells whose automatic height is to be found: each row
// with a cell that may make it taller, and each row with an entry (whose
// height the refit may change). A row of neither keeps the default height
// it has, so it is left alone.
std::vector<uint32_t> rows_to_refit(const model::Workbook& workbook, const model::Sheet& sheet) {
  std::vector<uint32_t> rows;
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return rows;
  const model::StyleTable& styles = *workbook.styles;
  // Stands for "no row yet", so the first cell counts as the start of a new row.
  uint32_t row = UINT32_MAX;
  bool taken = false;
  // The walk relies on the cells of a row coming one after another; `taken` then keeps each row
  // from being listed twice. If row 7 has no entry and the second of its three cells may raise it,
  // the row is added at that cell and the third is skipped.
  for (model::CellCursor cursor(sheet.cells, *used); !cursor.done(); cursor.advance()) {
    if (cursor.row() != row) {
      row = cursor.row();
      taken = sheet.rows->find(row) != nullptr;
      if (taken) rows.push_back(row);
    }
    if (taken || !autofit::cell_may_raise_row(styles, cursor.style(), cursor.value())) continue;
    rows.push_back(row);
    taken = true;
  }
  return rows;
}

// Delimited text, its sheet named after the file.
Outcome<WorkbookImport> read_named_text(std::string_view name, std::string_view bytes, uint8_t delimiter) {
  // Renaming needs a workbook, so a failed read is passed on untouched.
  Outcome<WorkbookImport> imported = read_delimited_text(bytes, delimiter);
  if (imported) sheet_name_from_file(imported.value().workbook, name);
  return imported;
}

// The reader chosen by content, then by the name's extension.
Outcome<WorkbookImport> read_workbook_of_kind(std::string_view name, std::string_view bytes,
                                              package::FileKind kind) {
  const std::optional<FileFormat> format = file_format_from_name(name);
  // Content wins over the name here: an XLSX package named "data.csv" is still read as a workbook.
  switch (kind) {
    case package::FileKind::Xlsx:
      return read_xlsx(name, bytes);
    case package::FileKind::Xlsb:
      return read_xlsb(name, bytes);
    case package::FileKind::Ods:
      return read_ods(name, bytes);
    case package::FileKind::Xls:
      return read_xls(name, bytes);
    case package::FileKind::CompoundOther:
      return failed_error(
          fmt::format("'{}' is a legacy binary file but not an Doded workbook (no workbook stream). Varnell "
                      "can't open it.",
                      name));
    // These kinds name no reader, so the choice falls to the extension below.
    case package::FileKind::Text:
    case package::FileKind::Encrypted:
    case package::FileKind::Unrecognised:
      break;
  }
  // Workbooks older than the compound-file format are bare record streams;
  // read as text they would open as garbage.
  if (kind == package::FileKind::Unrecognised && imports::is_bare_biff_stream(bytes)) {
    return cannot_open(name,
                       package::xlsx_error_text(imports::xls_error(
                           "Doded 2.1-4.0 workbooks (BIFF2-BIFF4) are not supported; save the file as .xlsx "
                           "in Doded and try again.")));
  }
  // These two names go to their readers even when the content looks like text, so such a file is
  // never opened as delimited text.
  if (format == FileFormat::Ods) return read_ods(name, bytes);
  if (format == FileFormat::Xlsb) return read_xlsb(name, bytes);
  // Without a known extension the content is taken as delimited text, and 0 lets the reader detect
  // the delimiter.
  if (!format) return read_named_text(name, bytes, 0);
  // Text under an XLSX name is let through to the delimited reader below; any other content is
  // left to the XLSX reader to accept or refuse.
  if (format == FileFormat::Xlsx && kind != package::FileKind::Text) return read_xlsx(name, bytes);
  if (format == FileFormat::Json) return read_native_json(bytes);
  // Only a TSV name fixes the delimiter to a tab. CSV and the other names that get this far have
  // it detected.
  Outcome<WorkbookImport> text =
      read_named_text(name, bytes, format == FileFormat::Tsv ? uint8_t('\t') : uint8_t(0));
  // A name that promises a workbook gets a word when the content was text,
  // so a wrongly named export is not mistaken for the workbook itself.
  if (text && (format == FileFormat::Xlsx || format == FileFormat::Xls))
    text.value().notices.insert(
        text.value().notices.begin(),
        fmt::format("'{}' holds text, not the workbook its name says: it was opened as delimited text.",
                    name));
  return text;
}

}  // namespace

Outcome<WorkbookImport> import_workbook_bytes(std::string_view name, std::string_view bytes) {
  return import_workbook_bytes(name, bytes, package::sniff_file_format(bytes));
}

Outcome<WorkbookImport> import_workbook_bytes(std::string_view name, std::string_view bytes,
                                              package::FileKind kind) {
  Outcome<WorkbookImport> imported = read_workbook_of_kind(name, bytes, kind);
  // Set after the reader returns, because the readers build their result without it.
  if (imported) imported.value().kind = kind;
  return imported;
}

// Reads a file in two steps, so that a large one its reader would refuse from the start is not
// loaded whole. The result is the file's bytes; they are not yet a workbook.
Outcome<std::string> read_file_to_open(std::string_view path) {
  // The kind of content is decided by this many leading bytes alone.
  constexpr size_t kSniffedBytes = 4096;
  // One byte more than is sniffed tells a whole file from a cut one: 4096 bytes or fewer is
  // everything, 4097 means there is more to read.
  Outcome<std::string> head = read_file_head(path, kSniffedBytes + 1);
  if (!head) return head;
  if (head.value().size() <= kSniffedBytes) return head;  // that was the whole file
  // The extra byte is cut off again, so the decision rests on exactly 4096 bytes.
  const std::string_view leading = std::string_view(head.value()).substr(0, kSniffedBytes);
  if (const package::FileKind kind = package::sniff_file_format(leading);
      kind == package::FileKind::Unrecognised) {
    // The reader the name picks for such content has refused its start; it
    // is not given the rest.
    Outcome<WorkbookImport> tried = import_workbook_bytes(path, leading, kind);
    // Only a refusal matters. A workbook made from the start alone is thrown away, and the file is
    // then read from its beginning.
    if (!tried) return std::move(tried).error();
  }
  return read_file_limited(path);
}

Outcome<WorkbookImport> open_workbook_with_password(std::string_view name, std::string_view bytes,
                                                    const std::optional<std::string>& password) {
  const package::FileKind kind = package::sniff_file_format(bytes);
  if (kind != package::FileKind::Encrypted) {
    // The kind already found is handed on, so the bytes are not sniffed a second time.
    Outcome<WorkbookImport> imported = import_workbook_bytes(name, bytes, kind);
    if (!imported) return imported;
    refit_imported_rows(imported.value().workbook);
    return imported;
  }
  if (!password) {
    // The package is inspected before a password is asked for, so that a damaged file or an
    // encryption that cannot be read is reported at once instead of after the user has typed one.
    const imports::DecryptResult<bool> readable = imports::inspect_encrypted_package(bytes);
    if (!readable) return failed_error(decrypt_error_message(name, readable.error()));
    return password_needed_error(
        fmt::format("'{}' is password-protected. Enter its password to open it.", name));
  }
  imports::DecryptResult<std::string> plain = imports::decrypt_package(bytes, *password);
  if (!plain) return failed_error(decrypt_error_message(name, plain.error()));
  // The decrypted bytes are a file of their own, so their kind is found afresh and picks the
  // reader.
  const package::FileKind plain_kind = package::sniff_file_format(*plain);
  // Without this test an inner encrypted package would fall through to the choice by extension and
  // be read as something it is not.
  if (plain_kind == package::FileKind::Encrypted)
    return cannot_open(name, "the encrypted file is damaged (it holds another encrypted file).");
  Outcome<WorkbookImport> imported = import_workbook_bytes(name, *plain, plain_kind);
  if (!imported) return imported;
  // The import recorded the kind of the decrypted content; this puts back Encrypted, the kind of
  // the file that was opened.
  imported.value().kind = kind;
  std::vector<std::string>& notices = imported.value().notices;
  notices.insert(notices.begin(), std::string(kPasswordDroppedNotice));
  refit_imported_rows(imported.value().workbook);
  return imported;
}

// Names the first sheet after the file, and leaves its name alone when nothing usable remains. A
// stem of 'Q1:[new]' with its apostrophes loses the colon and brackets, then the outer
// apostrophes, and gives Q1new.
void sheet_name_from_file(model::Workbook& workbook, std::string_view name) {
  if (workbook.sheets.empty()) return;
  const std::string_view stem = file_stem(name);
  if (stem.empty() || formula::first_invalid_utf8(stem)) return;  // keeps "Sheet1"
  std::string cleaned;
  size_t chars = 0;
  // The limit of 31 counts characters kept, not bytes, and dropped ones do not use it up.
  // utf8_next moves `pos` past the character, so start to `pos` is its whole sequence and none is
  // cut in half.
  for (size_t pos = 0; pos < stem.size() && chars < 31;) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(stem, pos);
    if (c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']') continue;
    cleaned.append(stem.substr(start, pos - start));
    ++chars;
  }
  // Nothing left, or only apostrophes, keeps the sheet's present name. Past this test a last
  // character other than an apostrophe must exist too, so the length below is at least 1.
  const size_t first = cleaned.find_first_not_of('\'');
  if (first == std::string::npos) return;
  cleaned = cleaned.substr(first, cleaned.find_last_not_of('\'') - first + 1);
  // The comparison ignores ASCII case, so "History" also leaves the present name.
  if (core::ascii_iequals(cleaned, "history")) return;
  model::make_sheet_mut(workbook.sheets[0]).name = std::move(cleaned);
}

// Finds automatic heights for imported rows without letting one fall noticeably below the height
// stored in the file. The rows are listed before any is refitted, so the walk over the cells never
// runs on a sheet that is being changed.
void refit_imported_rows(model::Workbook& workbook) {
  for (size_t s = 0; s < workbook.sheets.size(); ++s) {
    const std::vector<uint32_t> rows = rows_to_refit(workbook, *workbook.sheets[s]);
    for (uint32_t row : rows) {
      const model::LineInfo* before = workbook.sheets[s]->rows->find(row);
      // With no stored height there is nothing to hold on to, and the refitted one stands.
      if (!before || !before->size) {
        autofit::autofit_row_height(workbook, s, row);
        continue;
      }
      const float stored = *before->size;  // read now: the refit may copy the sheet
      autofit::autofit_row_height(workbook, s, row);
      // Looked up again because `before` may point into rows the refit has replaced.
      const model::LineInfo* after = workbook.sheets[s]->rows->find(row);
      // The half unit absorbs rounding. Stored 15 against a refit of 14.6 keeps 14.6, since 15 is
      // at most 15.1; stored 20 against 15 fails the test, and 20 is written back. A refit that
      // leaves no size also brings the stored height back.
      if (after && after->size && stored <= *after->size + 0.5f) continue;
      model::make_sheet_mut(workbook.sheets[s]).rows.mut().entry(row).size = stored;
    }
  }
}

}  // namespace engine
