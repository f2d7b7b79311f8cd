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
#include "xlsx/save_package.h"
#include "xlsx/slicer/slicer_schema.h"

namespace xlsx {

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
