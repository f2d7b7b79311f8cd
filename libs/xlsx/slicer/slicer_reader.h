#pragma once

// Table slicers read into the model. A sheet's slicers go in together or not
// at all: when one of them cannot be held (its cache, table, column or frame
// is missing, or its frame shares an anchor), the passthrough keeps the
// sheet's slicers as they were read, so nothing is written twice.

#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "xlsx/import_context.h"
#include "xlsx/package_names.h"

namespace xlsx {

// The workbook's table slicer caches, from its extension list.
XlsxStatus read_table_slicer_caches(ImportContext& context, const XmlElement& workbook,
                                    const std::vector<Relationship>& relationships);

// After the sheet's tables and drawings: its table slicers into the model,
// their anchors marked as modelled in `context.sheet_drawings`.
XlsxStatus read_sheet_table_slicers(ImportContext& context, const XmlElement& worksheet,
                                    const std::vector<Relationship>& relationships, model::Sheet& sheet);

// The workbook relationships of caches that no kept slicer uses, so the
// passthrough leaves them out.
std::vector<std::string> modelled_slicer_cache_rel_ids(const SlicerImport& slicers);

// Takes out the names "#N/A" of caches whose slicers are all in the model:
// the writer names the caches it writes.
void drop_modelled_slicer_cache_names(const SlicerImport& slicers, model::Workbook& workbook);

}  // namespace xlsx
