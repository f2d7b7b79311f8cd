#pragma once

// Selections from a part's relationship list used by the passthrough capture
// and the binary-workbook reader.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/package.h"
#include "xlsx/package_names.h"

namespace xlsx {

// For each id, a copy of the first relationship with that id, in the order of
// the ids; none at all when any id has no relationship.
std::optional<std::vector<Relationship>> resolve_relationship_ids(
    const std::vector<Relationship>& relationships, const std::vector<std::string>& ids);
// The same, counting only relationships of type "externalLink" (any letter case).
std::optional<std::vector<Relationship>> resolve_external_link_ids(
    const std::vector<Relationship>& relationships, const std::vector<std::string>& ids);

// The relationships whose type is exactly "officeDocument" / "sharedStrings".
std::vector<const Relationship*> office_document_relationships(
    const std::vector<Relationship>& relationships);
std::vector<const Relationship*> shared_strings_relationships(const std::vector<Relationship>& relationships);

}  // namespace xlsx
