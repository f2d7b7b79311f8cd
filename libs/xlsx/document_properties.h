#pragma once

// The document properties a package's root relationships lead to, read the
// same from every package of the format family: the title, subject, author,
// keywords and description of the core properties and the company of the
// extended properties. What else the core properties say is kept apart
// (capture_core_properties) for the next save.

#include <vector>

#include "model/workbook.h"
#include "package/package.h"
#include "xlsx/package_names.h"

namespace xlsx {

// Leaves `props` as it is where a part is absent or unreadable.
void read_document_properties(Package& package, const std::vector<Relationship>& root_rels,
                              model::DocProps& props);

}  // namespace xlsx
