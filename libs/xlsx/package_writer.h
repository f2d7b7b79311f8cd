#pragma once

// What every part writer shares when a package is written: relationship lists
// with their ids and type URIs, the registration of parts and content types,
// "[Content_Types].xml", the order of the archive's entries, and the archive
// itself.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "model/style.h"
#include "xlsx/notices.h"
#include "xlsx/passthrough_state.h"
#include "xlsx/xlsx_error.h"
#include "xlsx/xml/xml_write.h"
#include "xlsx/zip/zip_writer.h"

namespace model {
struct CellPicture;
}

namespace xlsx {

// Namespaces and type URI bases of the published package conventions.
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kOfficeDocumentRelationshipBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr std::string_view kCorePropertiesRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr std::string_view kVbaProjectRelationship =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";

struct RelationshipEntry {
  std::string id;        // "rId" + 1-based position
  std::string type_uri;  // written as it stands
  std::string target;    // before escaping
  bool external = false;
};

// The relationships of one source part; entries are only appended.
struct RelationshipList {
  std::vector<RelationshipEntry> entries;
};

// Each returns the new entry's id.
std::string add_relationship(RelationshipList& list, std::string_view short_type, std::string_view target);
// An external relationship of an office-document type ("hyperlink").
std::string add_worksheet_relationship(RelationshipList& list, std::string_view short_type,
                                       std::string_view target);
std::string add_relationship_uri(RelationshipList& list, std::string_view type_uri, std::string_view target);
// For relationships kept from a package that was read: the URI is escaped for its attribute.
std::string add_relationship_with_mode(RelationshipList& list, std::string_view type_uri,
                                       std::string_view target, bool external);
std::string relationship_type_uri(std::string_view short_type);
std::string relationships_xml(const RelationshipList& list);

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
struct PackageParts {
  std::vector<std::pair<std::string, std::string>>
      parts;  // (name without leading '/', bytes), in order added
  std::vector<std::pair<std::string, std::string>> overrides;  // ("/" + name, content type), in order added
  std::map<std::string, std::string> defaults;                 // extension -> content type, byte order

  // Differential formats of conditional formats and filters (intern_dxf).
  std::vector<model::Style> dxfs;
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
  // Parts copied as the source archive stored them; their entry in `parts`
  // holds no bytes.
  std::unordered_map<std::string, std::shared_ptr<const StoredZipData>> stored_parts;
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
// The first registration of an extension wins.
void add_default_content_type(PackageWriter& writer, std::string_view extension,
                              std::string_view content_type);
std::string content_types_xml(const PackageWriter& writer);

// The index of the text in the shared-string table, appended when new.
inline uint32_t shared_string_index(PackageWriter& writer, std::string_view text) {
  return writer.shared_strings.intern(text);
}

// Archive position class of a part: "_rels/.rels" 0, "docProps/..." 1,
// "xl/workbook.xml" 2, its relationships 3, everything else 4.
int part_order_rank(std::string_view name);
bool part_order_less(std::string_view a, std::string_view b);

XlsxStatus zip_add_entry(ZipWriter& zip, std::string_view part_name, std::string_view bytes);
XlsxResult<std::string> zip_finish(ZipWriter& zip);
// "[Content_Types].xml" first, then the parts sorted stably by part_order_less.
XlsxResult<std::string> write_package(PackageWriter&& writer);

// "$A$1:$C$4", "$B$2", whole rows "$1:$5", whole columns "$A:$C".
std::string absolute_range_text(const core::RangeRef& range);
// "{00000000-0000-4000-8002-" + the low 48 bits in 12 upper-case hex digits + "}".
std::string index_guid(uint64_t number);

}  // namespace xlsx
