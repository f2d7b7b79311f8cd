#pragma once

// The query tables that fill tables: kept from the file with the table that
// owns them, and written back while the table still has the columns the
// query fills. A table whose columns were inserted, deleted or moved is
// written as a plain table and its query table is left out.

#include <string>
#include <unordered_set>

#include "xlsx/passthrough.h"

namespace model {
struct Sheet;
struct Table;
}  // namespace model

namespace xlsx {

// The query table kept for the table, whether or not it still fits.
const KeptTableQuery* kept_query_of(const model::Sheet& sheet, const model::Table& table);

// The query table kept for the table while the table's columns are the
// fields it was read with, in order; else none.
const KeptTableQuery* fitting_table_query(const model::Sheet& sheet, const model::Table& table);

// Adds the normalised names of the parts of the sheet's kept query tables
// that no written table reaches any more.
void add_unfitting_query_parts(const model::Sheet& sheet, std::unordered_set<std::string>& unreached);

// The record with the table queries and their parts added; `queries` is
// left empty. Either may be empty.
PassthroughRecord with_table_queries(PassthroughRecord record, Passthrough& queries);

}  // namespace xlsx
