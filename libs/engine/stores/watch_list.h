#pragma once

// The watch list: cells the user follows whatever sheet is shown, kept as
// the texts typed ("Sheet1!B5", "B5") in the workbook's watch store.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/cell_key.h"
#include "model/workbook.h"

namespace engine {

// The texts of the store in order; a store that is not an array is empty and
// elements that are not texts are skipped.
std::vector<std::string> read_watch_list(const model::Workbook& workbook);
void write_watch_list(model::Workbook& workbook, const std::vector<std::string>& list);

// {"cell", "formula", "value"} for one watched text. A prefix names a sheet
// ignoring letter case; a prefix that names no sheet shows "#REF!" rather
// than some other sheet's cell. Without a prefix the active sheet is read,
// and a text that is no cell address reads the sheet's first cell.
nlohmann::json watch_entry(const model::Workbook& workbook, std::string_view text);
// The cell a watched text names, or none where its entry shows "#REF!".
std::optional<model::CellKey> watched_cell(const model::Workbook& workbook, std::string_view text);

nlohmann::json watch_entries(const model::Workbook& workbook, const std::vector<std::string>& list);

}  // namespace engine
