#pragma once

// Table parts of a worksheet: which tables are written, the names they are
// written under (valid, and unique across the package and its defined names),
// their header names, and the part text with its filter and totals.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/table.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/save_package.h"

namespace model {
struct Workbook;
}

namespace xlsx {

inline constexpr std::string_view kTableContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";

// One name per column of the table's range: the text of its header cell when
// `cells` (the header cells' texts, left to right) gives it one that is not
// empty, else the column's own name unless it is blank, else "Column{i+1}"; a
// name already taken in the table (compared in lower case) gets 2, 3, ...
// appended. The header cells hold the data, so a name never overrides them.
std::vector<std::string> table_header_names(const model::Table& table,
                                            std::span<const std::string> cells = {});

// The stored name with every character a table name cannot hold made "_".
std::string clean_table_name(std::string_view name);
// Empty, not starting with a letter, "_" or "\", or a cell reference: such a
// name cannot name a table.
bool is_usable_table_name(std::string_view cleaned);

// The name a table is written under: its cleaned name, "Table{number}" when
// that is unusable, with 2, 3, ... appended while the name is in `taken`
// (ASCII lower-cased keys). The result's key is added to `taken`.
std::string unique_table_name(std::string_view stored, uint32_t number,
                              std::unordered_set<std::string>& taken);

// Settles, once per save, the name every table of the workbook is written
// under (package.table_names, package.table_renames), numbering the written
// tables in sheet order as their parts are.
void plan_table_names(const model::Workbook& workbook, PackageWriter& package);

// Adds a table part for each written table of the sheet, numbered from the
// package's table counter, with the sheet's relationships to them. Returns
// the "tableParts" element, or nothing when no table is written. `kept`: the
// written names of the sheet's kept parts, which hold the tables' query tables.
std::string write_table_parts(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                              RelationshipList& sheet_relationships, const KeptNameMap& kept = {});

}  // namespace xlsx
