/*
 * Finds out whether a workbook package asks for a full recalculation on load. The bytes are opened
 * as an archive, the root relationships lead to the workbook part, and that part's tags are
 * searched for the setting. A step that fails yields an empty optional or the usual part name,
 * never an error, so the final answer falls back to false.
 */
#include "check/stale_cache.h"

#include <optional>
#include <string>
#include <vector>

#include "check/package_parts.h"
#include "core/ascii.h"

namespace cli {

namespace {

std::optional<std::vector<XmlTag>> read_part_tags(PackageArchive& archive, const PackageEntries& entries,
                                                  std::string_view key) {
  const std::optional<std::string> name = find_part(entries, key);
  if (!name) return std::nullopt;
  core::Result<std::string> bytes = read_package_entry(archive, *name);
  if (!bytes) return std::nullopt;
  core::Result<std::vector<XmlTag>> tags = read_package_xml(*bytes);
  if (!tags) return std::nullopt;
  return std::move(*tags);
}

// Only the end of the type is compared, because the transitional and strict forms of the format
// put different namespaces before it.
bool ends_with_office_document(std::string_view type) {
  static constexpr std::string_view kSuffix = "/officeDocument";
  return type.size() >= kSuffix.size() && type.ends_with(kSuffix);
}

// The workbook part named by the package's officeDocument relationship;
// the usual name when the relationships part says nothing usable.
std::string workbook_part_name(PackageArchive& archive, const PackageEntries& entries) {
  std::string name = "xl/workbook.xml";
  const std::optional<std::vector<XmlTag>> tags = read_part_tags(archive, entries, "_rels/.rels");
  if (!tags) return name;
  for (const XmlTag& tag : *tags) {
    if (tag.name != "Relationship") continue;
    const std::string* type = tag_attribute(tag, "Type");
    if (!type || !ends_with_office_document(*type)) continue;
    if (const std::string* target = tag_attribute(tag, "Target")) name = resolve_package_target("", *target);
    // The first matching relationship decides. If it has no Target, the usual name stands and
    // later ones are not tried.
    break;
  }
  return name;
}

}  // namespace

bool package_asks_full_calc_on_load(std::string_view bytes) {
  core::Result<PackageArchive> archive = PackageArchive::open(bytes);
  if (!archive) return false;  // not a package: other formats carry no such flag
  const PackageEntries entries = list_package_entries(*archive);
  const std::string workbook = workbook_part_name(*archive, entries);
  const std::optional<std::vector<XmlTag>> tags = read_part_tags(*archive, entries, part_key(workbook));
  if (!tags) return false;
  for (const XmlTag& tag : *tags) {
    if (tag.name != "calcPr") continue;
    const std::string* full = tag_attribute(tag, "fullCalcOnLoad");
    // Any other value, or no attribute, lets the search go on to a later calcPr.
    if (full && (*full == "1" || core::ascii_iequals(*full, "true"))) return true;
  }
  return false;
}

}  // namespace cli
