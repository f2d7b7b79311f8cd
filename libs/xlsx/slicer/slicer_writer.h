#pragma once

// Table slicers in the published extension form: per sheet a slicer part
// listed in the worksheet's extension list and a graphic frame (with a
// fallback shape) in its drawing; per slicer a cache part, listed in the
// workbook's extension list and named by a defined name, that ties it to
// its table column.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/workbook.h"
#include "xlsx/package_writer.h"

namespace xlsx {

inline constexpr std::string_view kSlicerContentType = "application/vnd.ms-excel.slicer+xml";
inline constexpr std::string_view kSlicerCacheContentType = "application/vnd.ms-excel.slicerCache+xml";
inline constexpr std::string_view kSlicerRelationship =
    "http://schemas.microsoft.com/office/2007/relationships/slicer";
inline constexpr std::string_view kSlicerCacheRelationship =
    "http://schemas.microsoft.com/office/2007/relationships/slicerCache";
inline constexpr std::string_view kX14Ns = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
inline constexpr std::string_view kX15Ns = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
inline constexpr std::string_view kSlicerDrawingNs = "http://schemas.microsoft.com/office/drawing/2010/slicer";
inline constexpr std::string_view kTableSlicerDrawingNs =
    "http://schemas.microsoft.com/office/drawing/2012/slicer";
// Extension-list entries: the sheet's table slicers, the workbook's table
// slicer caches, and the table link inside a cache.
inline constexpr std::string_view kTableSlicerListUri = "{3A4CF648-6AED-40f4-86FF-DC5316D8AED3}";
inline constexpr std::string_view kTableSlicerCachesUri = "{46BE6895-7355-4a93-B00E-2C351335B9C9}";
inline constexpr std::string_view kTableSlicerCacheUri = "{2F2917AC-EB37-4324-AD4E-5DD8C200BD13}";

// Settles the names of every slicer of the workbook, once per save, after
// the table names. Slicers that cannot be written get a notice.
void plan_slicers(const model::Workbook& workbook, PackageWriter& package);

// The slicers of the sheet as planned, one per model slicer (none before
// plan_slicers).
std::span<const WrittenSlicer> planned_slicers(const PackageWriter& package, size_t sheet_index);

// The drawing's anchor content of one slicer: its graphic frame and the
// shape readers without slicers show instead.
// `fallback_xfrm` places the fallback shape.
std::string slicer_frame_xml(const WrittenSlicer& written, uint32_t shape_id, std::string_view fallback_xfrm);

// Adds the sheet's slicer part and the sheet's relationship to it; gives the
// worksheet's extension-list entry, or empty when the sheet has no slicer.
std::string write_sheet_slicers(const model::Workbook& workbook, size_t sheet_index, PackageWriter& package,
                                RelationshipList& sheet_relationships);

// After every sheet (and so every table id) is written: the cache parts and
// the workbook's relationships to them. Gives the workbook's extension-list
// entry (empty when there is no slicer) and fills `cache_names`, each to be
// written as a defined name.
std::string write_slicer_caches(const model::Workbook& workbook, PackageWriter& package,
                                RelationshipList& workbook_relationships,
                                std::vector<std::string>& cache_names);

}  // namespace xlsx
