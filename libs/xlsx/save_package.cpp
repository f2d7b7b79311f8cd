/*
 * Adds parts to the package of a save and formats references and ids for the part writers. Every
 * part goes through add_part, which records its lower-cased name; part_name_taken and
 * next_free_part_number consult that record to avoid clashes.
 */
#include "xlsx/save_package.h"

#include <fmt/format.h>

#include "core/ascii.h"

namespace xlsx {

namespace {

// Zero-based last row and column of a sheet, that is row 1048576 and column XFD.
constexpr uint32_t kLastRow = 1'048'575;
constexpr uint32_t kLastColumn = 16'383;

void append_cell(std::string& out, core::CellRef cell) {
  out.push_back('$');
  out += core::column_letters(cell.col);
  out.push_back('$');
  out += std::to_string(uint64_t(cell.row) + 1);
}

}  // namespace

void add_part(PackageWriter& writer, std::string name, std::optional<std::string_view> content_type,
              std::string bytes) {
  // The name is still needed here and on the next line, so it is moved only in the last step.
  if (content_type) writer.overrides.emplace_back("/" + name, std::string(*content_type));
  writer.kept.used_kept_names.insert(core::ascii_to_lower(name));
  writer.parts.emplace_back(std::move(name), std::move(bytes));
}

void add_stored_part(PackageWriter& writer, std::string name, std::optional<std::string_view> content_type,
                     std::shared_ptr<const StoredZipData> data) {
  // The data is filed under the part's name, and the part itself joins the list with empty bytes,
  // keeping its place and content type.
  writer.stored_parts.insert_or_assign(name, std::move(data));
  add_part(writer, std::move(name), content_type, std::string());
}

bool part_name_taken(const PackageWriter& writer, std::string_view name) {
  return writer.kept.used_kept_names.count(core::ascii_to_lower(name)) > 0;
}

// A number is refused if any one pattern is taken, so related parts can share it. With the counter
// at 0 and number 1 taken, the result is 2 and the counter stays at 2.
uint32_t next_free_part_number(const PackageWriter& writer, uint32_t& counter,
                               std::initializer_list<std::string_view> patterns) {
  for (;;) {
    const uint32_t n = ++counter;
    bool taken = false;
    for (std::string_view pattern : patterns)
      taken = taken || part_name_taken(writer, fmt::format(fmt::runtime(pattern), n));
    if (!taken) return n;
  }
}

// A range covering the whole sheet meets both tests and takes neither short form, giving
// "$A$1:$XFD$1048576".
std::string absolute_range_text(const core::RangeRef& range) {
  const bool all_columns = range.start.col == 0 && range.end.col == kLastColumn;
  const bool all_rows = range.start.row == 0 && range.end.row == kLastRow;
  std::string out;
  if (all_columns && !all_rows) {
    return fmt::format("${}:${}", uint64_t(range.start.row) + 1, uint64_t(range.end.row) + 1);
  }
  if (all_rows && !all_columns) {
    return "$" + core::column_letters(range.start.col) + ":$" + core::column_letters(range.end.col);
  }
  append_cell(out, range.start);
  if (range.start == range.end) return out;
  out.push_back(':');
  append_cell(out, range.end);
  return out;
}

std::string index_guid(uint64_t number) {
  // Numbers that differ only above bit 47 give the same text; 10 ends in "00000000000A".
  return fmt::format("{{00000000-0000-4000-8002-{:012X}}}", number & 0xFFFFFFFFFFFFull);
}

}  // namespace xlsx
