#pragma once

// A sheet's own records read back from document text: row and column
// information, page setup, protection, editable ranges and password hashes.

#include "docjson/cell_reader.h"
#include "docjson/text_reader.h"
#include "model/line_map.h"
#include "model/print_settings.h"
#include "model/protection.h"
#include "model/sheet.h"

namespace docjson {

bool line_info_deserialize(TextReader& r, model::LineInfo& out);
// An object keyed by row or column numbers.
bool line_map_deserialize(TextReader& r, model::LineMap& out);
bool print_settings_deserialize(TextReader& r, model::PrintSettings& out);
bool password_hash_deserialize(TextReader& r, model::PasswordHash& out);
bool sheet_protection_deserialize(TextReader& r, model::SheetProtection& out);
bool edit_range_deserialize(TextReader& r, model::EditRange& out);
// A whole sheet. `notes` gathers what only the workbook can check.
bool sheet_deserialize(TextReader& r, model::Sheet& out, CellReadNotes* notes = nullptr);

}  // namespace docjson
