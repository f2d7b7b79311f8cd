#pragma once

// The package of one XLSX save: its parts, and the state the part writers
// share while they fill it.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cell_ref.h"
#include "model/style.h"
#include "package/notices.h"
#include "package/package_writer.h"
#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"
#include "xlsx/passthrough_state.h"
#include "xlsx/written_fonts.h"

namespace model {
struct CellPicture;
}

namespace xlsx {

// The names one table slicer is written under; an empty `name` for a slicer
// left out (its table or column is gone, or its table is not written).
struct WrittenSlicer {
  std::string name;        // unique among the workbook's slicers
  std::string cache_name;  // unique among defined names, tables and caches
  size_t table_index = 0;  // in the sheet's tables
  uint32_t column = 0;     // 1-based column of the table
};

// The package under construction during one save: its parts and content
// types, and the state the part writers share while they fill it.
struct PackageParts : package::PackageContents {
  // Differential formats of conditional formats and filters (intern_dxf).
  std::vector<model::Style> dxfs;
  // The fonts list of the styles part, once a part written before it named
  // a font by position; the styles part is written with it.
  std::optional<WrittenFonts> fonts;
  SharedStringTable shared_strings;
  // Chart-data formulas that become hidden "_xlchart.v1.{n}" names.
  std::vector<std::string> hidden_chart_formulas;
  // Display names of threaded-comment authors in order of first use; person
  // n (from 0) has the id index_guid(n).
  std::vector<std::string> person_names;

  // Pictures placed in cells, in the order the worksheet writer met them;
  // picture n (from 1) is registered_pictures[n - 1]. Keyed by object, not content.
  std::vector<std::shared_ptr<const model::CellPicture>> registered_pictures;
  std::unordered_map<const model::CellPicture*, uint32_t> picture_numbers;
  // Some cell was written as a dynamic-array formula (cm="1").
  bool uses_dynamic_arrays = false;
  // Some formula cell was written without a cached value.
  bool full_calc_on_load = false;
  // Whether any sheet of the workbook has a table, once a sheet asked.
  std::optional<bool> workbook_has_tables;

  // Part numbers run on across sheets; each counter is raised before use, so
  // the first part of a kind is number 1.
  uint32_t drawing_count = 0;
  uint32_t image_count = 0;
  uint32_t chart_count = 0;         // chart and chartEx parts share one count
  uint32_t comment_part_count = 0;  // comments, threaded comments and notes drawing of a sheet
  uint32_t table_count = 0;         // table parts and table ids
  // The last block of 1,024 VML shape ids a notes drawing has taken.
  uint32_t vml_block_count = 0;

  std::unordered_map<std::string, uint32_t> person_numbers;

  // Table names given so far, ASCII lower-cased, seeded with the workbook's
  // defined names, so that every table name of the package is unique.
  std::unordered_set<std::string> taken_table_names;
  bool table_names_seeded = false;
  // The names every table of the workbook is written under, settled before
  // the first sheet is written so that formulas on any sheet name a table as
  // its part does: per sheet and table, empty for a table not written.
  std::vector<std::vector<std::string>> table_names;
  // ASCII lower-cased stored name -> written name of the table a formula
  // finds under that name (the first one in workbook order).
  std::unordered_map<std::string, std::string> table_renames;
  bool table_names_planned = false;
  // The id each table part was written with, per sheet and table (0 for a
  // table not written), for the slicer caches that name it.
  std::vector<std::vector<uint32_t>> table_ids;
  // Per sheet, one entry per model slicer (plan_slicers).
  std::vector<std::vector<WrittenSlicer>> slicers;
  bool slicers_planned = false;
  uint32_t slicer_count = 0;        // slicer parts, one per sheet with slicers
  uint32_t slicer_cache_count = 0;  // slicer cache parts, one per slicer

  // What the save could not carry into the package; handed to the caller
  // with the bytes.
  NoticeList notices;
  // Writing kept content of the workbook read: names, pending root relationships.
  KeptWriteState kept;
};

// The name most helpers were written against.
using PackageWriter = PackageParts;

// Appends the part (its bytes moved in); with a content type, an Override first.
void add_part(PackageWriter& writer, std::string name, std::optional<std::string_view> content_type,
              std::string bytes);
// Appends a part whose data is copied as another archive stored it.
void add_stored_part(PackageWriter& writer, std::string name, std::optional<std::string_view> content_type,
                     std::shared_ptr<const StoredZipData> data);
// Whether a part of that name (ASCII case-insensitive) was added or handed
// out to kept content already.
bool part_name_taken(const PackageWriter& writer, std::string_view name);
// Raises `counter` until no name of `patterns` (each with one "{}" for the
// number) is taken, and gives the number. Generated part names use it so
// that they never take the name of a kept part.
uint32_t next_free_part_number(const PackageWriter& writer, uint32_t& counter,
                               std::initializer_list<std::string_view> patterns);
// The index of the text in the shared-string table, appended when new.
inline uint32_t shared_string_index(PackageWriter& writer, std::string_view text) {
  return writer.shared_strings.intern(text);
}

// "$A$1:$C$4", "$B$2", whole rows "$1:$5", whole columns "$A:$C".
std::string absolute_range_text(const core::RangeRef& range);
// "{00000000-0000-4000-8002-" + the low 48 bits in 12 upper-case hex digits + "}".
std::string index_guid(uint64_t number);

}  // namespace xlsx
