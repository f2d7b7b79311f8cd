#pragma once

// One worksheet written as native document text, with the records only the
// sheet holds: row and column entries, the page setup, the protection, the
// ranges editable under it and the stored form of a password.

#include <cstddef>

#include "core/json_writer.h"
#include "core/result.h"
#include "docjson/cell_text.h"
#include "model/line_map.h"
#include "model/print_settings.h"
#include "model/protection.h"
#include "model/sheet.h"

namespace docjson {

// Every stored member in order; "cell_pictures" and "edit_ranges" only when
// not empty. Fails once the output passes `max_bytes`.
core::Result<void> sheet_serialize(const model::Sheet& sheet, core::JsonWriter& w,
                                   size_t max_bytes = kMaxDocumentBytes);
void line_info_serialize(const model::LineInfo& info, core::JsonWriter& w);
// {"2": info, "10": info}, ascending by index.
void line_map_serialize(const model::LineMap& lines, core::JsonWriter& w);
void print_settings_serialize(const model::PrintSettings& print, core::JsonWriter& w);
// "password" and "password_hash" only when present.
void sheet_protection_serialize(const model::SheetProtection& protection, core::JsonWriter& w);
void edit_range_serialize(const model::EditRange& range, core::JsonWriter& w);
// {"Legacy": n} or {"Iterated": {"algorithm", "hash", "salt", "spin_count"}}.
void password_hash_serialize(const model::PasswordHash& hash, core::JsonWriter& w);

}  // namespace docjson
