/*
 * Picks relationships out of a part's list, either by id through resolve_ids or by type through
 * of_type. Lookup by id copies and is all or nothing, while selection by type returns pointers and
 * may come back empty.
 */
#include "xlsx/relationship_collectors.h"

#include "core/ascii.h"

namespace xlsx {

namespace {

// The output matches `ids` position by position, so a repeated id gives a repeated copy and an
// empty list gives an empty vector, not none.
template <typename Accept>
std::optional<std::vector<Relationship>> resolve_ids(const std::vector<Relationship>& relationships,
                                                     const std::vector<std::string>& ids, Accept accept) {
  std::vector<Relationship> out;
  out.reserve(ids.size());
  for (const std::string& id : ids) {
    const Relationship* found = nullptr;
    for (const Relationship& r : relationships) {
      // The filter is part of the search: a relationship with the right id but a refused type is
      // passed over, and a later one with that id can still match.
      if (r.id == id && accept(r)) {
        found = &r;
        break;
      }
    }
    if (!found) return std::nullopt;
    out.push_back(*found);
  }
  return out;
}

// The pointers refer into the caller's vector and are valid only while it lives and is not
// reallocated.
std::vector<const Relationship*> of_type(const std::vector<Relationship>& relationships,
                                         std::string_view type) {
  std::vector<const Relationship*> out;
  for (const Relationship& r : relationships) {
    if (r.type == type) out.push_back(&r);
  }
  return out;
}

}  // namespace

std::optional<std::vector<Relationship>> resolve_relationship_ids(
    const std::vector<Relationship>& relationships, const std::vector<std::string>& ids) {
  return resolve_ids(relationships, ids, [](const Relationship&) { return true; });
}

std::optional<std::vector<Relationship>> resolve_external_link_ids(
    const std::vector<Relationship>& relationships, const std::vector<std::string>& ids) {
  return resolve_ids(relationships, ids,
                     [](const Relationship& r) { return core::ascii_iequals(r.type, "externalLink"); });
}

std::vector<const Relationship*> office_document_relationships(
    const std::vector<Relationship>& relationships) {
  return of_type(relationships, "officeDocument");
}

std::vector<const Relationship*> shared_strings_relationships(
    const std::vector<Relationship>& relationships) {
  return of_type(relationships, "sharedStrings");
}

}  // namespace xlsx
