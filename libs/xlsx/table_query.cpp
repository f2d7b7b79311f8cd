/*
 * Matches the query tables kept in a sheet's passthrough record to its tables by table id and
 * decides which still fit. The same fit test yields the query for a table and finds the parts left
 * without one. Newly read queries are merged into the shared record by building a new one.
 */
#include "xlsx/table_query.h"

#include <algorithm>

#include "model/sheet.h"
#include "package/package.h"
#include "xlsx/model_collectors.h"
#include "xlsx/package_names.h"

namespace xlsx {

const KeptTableQuery* kept_query_of(const model::Sheet& sheet, const model::Table& table) {
  if (!sheet.passthrough) return nullptr;
  for (const KeptTableQuery& q : sheet.passthrough->table_queries)
    if (q.table_id == table.id) return &q;
  return nullptr;
}

// The result points into the sheet's passthrough record, so it must not outlive that record.
const KeptTableQuery* fitting_table_query(const model::Sheet& sheet, const model::Table& table) {
  const KeptTableQuery* q = kept_query_of(sheet, table);
  if (!q || table.table_type != "queryTable" || !table_is_written(table)) return nullptr;
  if (table.columns.size() != q->field_ids.size() || table.range.cols() != table.columns.size())
    return nullptr;
  // Order counts: fields 1, 2, 3 against columns now holding 1, 3, 2 fail at i = 1. A column
  // without a field id fails too.
  for (size_t i = 0; i < table.columns.size(); ++i)
    if (table.columns[i].query_field_id != q->field_ids[i]) return nullptr;
  return q;
}

void add_unfitting_query_parts(const model::Sheet& sheet, std::unordered_set<std::string>& unreached) {
  if (!sheet.passthrough) return;
  for (const KeptTableQuery& q : sheet.passthrough->table_queries) {
    const auto table = std::find_if(sheet.tables.begin(), sheet.tables.end(),
                                    [&](const model::Table& t) { return t.id == q.table_id; });
    // Compares addresses, not contents: if two kept queries name the same table id, only the first
    // can be reached and the second counts as unreached.
    if (table == sheet.tables.end() || fitting_table_query(sheet, *table) != &q)
      unreached.insert(normalize_part_name(q.rel.target));
  }
}

PassthroughRecord with_table_queries(PassthroughRecord record, Passthrough& queries) {
  if (queries.table_queries.empty()) return record;
  // The record is shared and const, so the additions go into a copy and other holders of the old
  // record see no change.
  Passthrough merged = record ? *record : Passthrough{};
  for (KeptPart& part : queries.parts) merged.parts.push_back(std::move(part));
  for (KeptTableQuery& q : queries.table_queries) merged.table_queries.push_back(std::move(q));
  queries = Passthrough{};
  return std::make_shared<const Passthrough>(std::move(merged));
}

}  // namespace xlsx
