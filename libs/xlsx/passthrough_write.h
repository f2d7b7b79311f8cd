#pragma once

// Writing kept content into the package of an XLSX save: kept parts under
// names that cannot clash with the writer's own, their relationships with new
// ids, the kept pieces of the workbook and worksheet parts with those ids,
// kept chart sheets, and a kept VML drawing merged with the note shapes the
// writer generates. Writing never fails a save; what cannot be written back
// is left out with a notice in the package's `notices`.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "xlsx/passthrough.h"
#include "xlsx/rel_id_rewrite.h"
#include "xlsx/save_package.h"

namespace model {
struct Workbook;
struct Sheet;
}  // namespace model

namespace xlsx {

// Normalised source name of a kept part -> the name it is written under.
using KeptNameMap = std::unordered_map<std::string, std::string>;

struct KeptWorkbookContent {
  // The kept "externalReferences" element with new ids; empty when none.
  std::string external_references;
  // Chart sheets to write, `rel_id` being the new workbook relationship id.
  std::vector<KeptChartSheet> chart_sheets;
  // Kept extension-list entries with new ids.
  std::string extensions;
};

// Hands out the name of every kept part of the workbook and its sheets before
// anything is written, so that a relationship reaches a part whichever level
// writes it, and the writer's own numbered parts keep clear of those names.
// Call first.
void reserve_kept_part_names(const model::Workbook& wb, PackageWriter& writer);

// Writes the workbook's kept parts and adds its kept relationships to the
// workbook relationships (call before the writer adds its own, so they take
// the first ids). Without kept content it changes nothing. Without
// `macros_allowed` (a package kind that holds no macros) kept macro sheets
// and the macro project's signatures are left out, with a notice for each sheet.
KeptWorkbookContent emit_kept_parts(const model::Workbook& wb, RelationshipList& workbook_rels,
                                    PackageWriter& writer, bool macros_allowed);
// The kept "fileVersion" or "ext" text of the workbook part, or empty text.
std::string kept_workbook_xml(const model::Workbook& wb, std::string_view name);
// The first kept piece of that name of the sheet's record, or none.
std::optional<std::string_view> kept_sheet_xml(const model::Sheet& sheet, std::string_view name);

// The kept "ignoredErrors" element: the cells whose error markers the file
// turns off, which the model does not hold.
inline constexpr std::string_view kKeptIgnoredErrorsPiece = "ignoredErrors";
// Kept worksheet settings the model does not hold: the sheet's data
// consolidation settings, its smart tags, and the page layout view of
// another producer's extension, each the element as read.
inline constexpr std::string_view kKeptDataConsolidatePiece = "dataConsolidate";
inline constexpr std::string_view kKeptSmartTagsPiece = "smartTags";
inline constexpr std::string_view kKeptMacLayoutPiece = "macPageLayout";
inline constexpr std::string_view kMacPageLayoutExtUri = "{64002731-A6B0-56B0-2670-7721B7C09600}";
// Kept workbook settings: smart tag settings and types, and the producer's
// architecture mark in its extension.
inline constexpr std::string_view kKeptSmartTagPrPiece = "smartTagPr";
inline constexpr std::string_view kKeptSmartTagTypesPiece = "smartTagTypes";
// The attributes of the workbook properties the model does not hold (its
// code name for macros among them), each with a leading space.
inline constexpr std::string_view kKeptWorkbookPrPiece = "workbookPrAttributes";
inline constexpr std::string_view kMacArchitectureExtUri = "{7523E5D3-25F3-A5E0-1632-64F254C22452}";
inline constexpr std::string_view kMacExcelNamespace =
    "http://schemas.microsoft.com/office/mac/excel/2008/main";
// It, written while no rows or columns were inserted or deleted on the sheet
// (its ranges would no longer name the cells they did); else empty.
std::string kept_ignored_errors_xml(const model::Sheet& sheet);
// The sheet's kept data consolidation settings, written while no sheet had
// rows or columns inserted or deleted and none was renamed (they name cells
// of any sheet); else empty.
std::string kept_data_consolidate_xml(const model::Workbook& wb, const model::Sheet& sheet);
// The sheet's kept smart tags, written while its cells stay where they were; else empty.
std::string kept_smart_tags_xml(const model::Sheet& sheet);
// Names every kept chart and pivot cache whose source the model cannot
// follow: it names a sheet that is gone, or one whose rows or columns were
// inserted or deleted since it was read.
void push_kept_source_notices(const model::Workbook& wb, PackageWriter& writer);
// Adds the queued package-root relationships; after the writer's own.
void emit_kept_root_rels(RelationshipList& root_rels, PackageWriter& writer);

enum class ChartSheetEntries : uint8_t { At, From };
// The `sheet` elements of the chart sheets at (or from) worksheet index i;
// each takes the next sheet id.
std::string write_kept_chart_sheet_entries(std::span<const KeptChartSheet> chart_sheets, size_t index,
                                           ChartSheetEntries mode, uint32_t& sheet_id);

// ---- Shared by both levels ----
std::string unique_kept_part_name(std::string_view source_name, KeptWriteState& state);
// Parts whose normalised name is in `deferred` get a name but are not written.
KeptNameMap emit_kept_part_list(std::span<const KeptPart> parts, PackageWriter& writer,
                                const std::unordered_set<std::string>* deferred = nullptr);
// `fallback`: the names other levels of the save wrote (KeptWriteState::written_names).
std::optional<std::string> map_kept_target(const KeptRelationship& rel, const KeptNameMap& names,
                                           const KeptNameMap* fallback = nullptr);
std::string kept_rels_xml(std::span<const KeptRelationship> rels, const KeptNameMap& names,
                          const KeptNameMap* fallback = nullptr);
RelIdMap emit_kept_relationships(std::span<const KeptRelationship> rels, const KeptNameMap& names,
                                 RelationshipList& list, const KeptNameMap* fallback = nullptr);
void add_kept_rels_part(const KeptNameMap& names, std::span<const KeptRelationship> rels,
                        std::string_view part_name, PackageWriter& writer);

// ---- The chart sheet test ----
bool chart_sheet_writable(const model::Workbook& wb, const Passthrough& record,
                          const KeptChartSheet& chart_sheet);
std::vector<std::string> collect_formula_texts(const struct XmlElement& root);
std::vector<std::string> formula_sheet_names(std::string_view formula);

// ---- Worksheet level ----

struct SheetKeptContext {
  KeptNameMap names;
  RelIdMap ids;
  PassthroughRecord record;  // null: the sheet kept nothing
  std::string sheet_name;
  NoticeList* notices = nullptr;  // the save's, while the sheet is written
  // The kept drawing that the sheet's "drawing" element names, the new id of
  // the sheet's relationship to it and its written name. It is written later
  // (`deferred`) when its anchors move or the model's own objects join it.
  const KeptPart* drawing = nullptr;
  std::string drawing_rel_id;
  std::string drawing_name;
  bool drawing_deferred = false;
  // The relationship ids a deferred drawing still uses; none: all of them.
  std::optional<std::vector<std::string>> drawing_rel_ids;
};

// Sheets share a kept part through the record of the sheet that was read
// first; when that sheet is now written after another that points at the
// part, the part's name is handed out here, before any sheet is written, so
// the earlier sheet's relationship reaches it. Call after emit_kept_parts.
void reserve_shared_sheet_part_names(const model::Workbook& wb, PackageWriter& writer);

// Notes the VML shape-id blocks of every sheet's kept drawing. Call before
// the first sheet is written.
void reserve_kept_vml_blocks(const model::Workbook& wb, PackageWriter& writer);
// The first block from `from` on such that `count` blocks from it are used by
// no kept drawing other than `own`'s.
uint64_t first_free_vml_block(const PackageWriter& writer, const Passthrough* own, uint64_t from,
                              uint64_t count);

// Writes the sheet's kept parts and adds its kept relationships to the
// worksheet relationships, right after the hyperlink relationships.
// Normalised names of the sheet's kept parts that nothing written reaches
// any more: the old parts of charts that were changed, moved or deleted and
// that only the kept drawing led to. They are neither named nor written.
std::unordered_set<std::string> unreached_kept_parts(const model::Workbook& wb, const model::Sheet& sheet);

SheetKeptContext emit_sheet_kept_content(const model::Workbook& wb, const model::Sheet& sheet,
                                         RelationshipList& sheet_rels, PackageWriter& writer);
// The new id for `pageSetup`'s r:id, or none.
std::optional<std::string> kept_page_setup_rel_id(const SheetKeptContext& context);
// For a sheet without notes: writes the kept VML drawing on its own and gives
// the id for `legacyDrawing`, or none when the sheet kept no drawing.
std::optional<std::string> emit_kept_legacy_drawing(const SheetKeptContext& context,
                                                    RelationshipList& sheet_rels, PackageWriter& writer);
// For a sheet with notes: the generated notes drawing merged into the kept
// drawing, to be written under `part_name`.
std::string write_notes_vml(const SheetKeptContext& context, std::string_view generated,
                            std::string_view part_name, PackageWriter& writer);
// The kept legacyDrawingHF, picture, oleObjects and controls elements,
// written after `legacyDrawing`.
std::string kept_sheet_fragments_xml(const SheetKeptContext& context);
// The kept extension-list entries (slicers, timelines) with new ids.
std::string kept_sheet_extensions_xml(const SheetKeptContext& context);
// `ext_list` (an "extLst" element or nothing) with the kept entries added.
std::string merge_extension_list(std::string ext_list, std::string_view kept_entries);

}  // namespace xlsx
