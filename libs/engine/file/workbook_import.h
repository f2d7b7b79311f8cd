#pragma once

// Turning a file's bytes and name into a workbook: the reader chosen by
// content, then by the name's extension; the password step of encrypted
// packages; the naming of an imported text file's sheet and the row-height
// refit after every open.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_error.h"
#include "model/workbook.h"
#include "package/sniff.h"

namespace engine {

struct WorkbookImport {
  model::Workbook workbook;
  std::vector<std::string> notices;  // shown as the open's warnings
  std::vector<std::string> unread_sheets{};  // as the reader's ImportResult says
  // What the bytes given to open were, as decided once when they were
  // sniffed; Encrypted for a package opened with its password.
  package::FileKind kind = package::FileKind::Unrecognised;
};

// Every opener's entry. Failures are Failed errors with their whole text.
Outcome<WorkbookImport> open_workbook_with_password(std::string_view name, std::string_view bytes,
                                                    const std::optional<std::string>& password);

// The bytes of a file to open. A file whose leading bytes already show that
// no reader takes it (neither a package, a compound file nor text) is refused
// after those bytes, with the error opening it would give, so a large file of
// something else is never read whole.
Outcome<std::string> read_file_to_open(std::string_view path);

// The reader step of the above, without the password step and the refit;
// the second form takes the kind the caller has already sniffed the bytes as.
Outcome<WorkbookImport> import_workbook_bytes(std::string_view name, std::string_view bytes);
Outcome<WorkbookImport> import_workbook_bytes(std::string_view name, std::string_view bytes,
                                              package::FileKind kind);

// The first sheet takes the file's stem, cleaned of characters a sheet name
// cannot hold and cut to 31 characters; an empty result or "history" keeps
// the reader's name.
void sheet_name_from_file(model::Workbook& workbook, std::string_view name);

// Rows holding cells get their automatic height, but a stored height never
// shrinks by more than half a point.
void refit_imported_rows(model::Workbook& workbook);

}  // namespace engine
