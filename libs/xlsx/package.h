#pragma once

// An opened OPC package (an XLSX file is one): parts found by name whatever
// their letter case or slash style, read under a per-read and a per-package
// expansion cap, parsed as XML, and tied together by relationships.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xlsx/xlsx_error.h"
#include "xlsx/xml/xml_element.h"
#include "xlsx/zip/zip_reader.h"
#include "xlsx/zip/zip_writer.h"

namespace xlsx {

inline constexpr uint64_t kMaxZipEntries = 200'000;
inline constexpr uint64_t kMaxPartBytes = 536'870'912;       // 512 MiB in one read
inline constexpr uint64_t kMaxPackageBytes = 1'073'741'824;  // 1 GiB over all reads

// The caps of one package; only tests choose other values.
struct PackageLimits {
  uint64_t max_entries = kMaxZipEntries;
  uint64_t max_part_bytes = kMaxPartBytes;
  uint64_t max_package_bytes = kMaxPackageBytes;
};

struct Relationship {
  std::string id;
  std::string type;    // the last segment of the type URI: "worksheet", "styles", ...
  std::string target;  // a resolved part name, or the verbatim address when external
  bool external = false;
};

class Package {
 public:
  // The archive's entries in directory order (for callers that keep parts they do not model).
  const std::vector<ZipEntry>& entries() const { return zip_.entries(); }
  uint64_t expanded_total() const { return expanded_total_; }

 private:
  friend XlsxResult<Package> open_package_with_limits(std::string_view bytes, const PackageLimits& limits);
  friend bool has_part(const Package& package, std::string_view name);
  friend XlsxResult<std::optional<std::string>> read_part_bytes(Package& package, std::string_view name,
                                                                uint64_t cap);
  friend std::optional<StoredZipData> stored_part_data(const Package& package, std::string_view name,
                                                       std::string_view bytes);
  Package() = default;

  ZipReader zip_;
  std::unordered_map<std::string, uint32_t> part_index_;
  PackageLimits limits_;
  uint64_t expanded_total_ = 0;
};

// The input bytes are borrowed: they must outlive the package.
XlsxResult<Package> open_package(std::string_view bytes);
XlsxResult<Package> open_package_with_limits(std::string_view bytes, const PackageLimits& limits);

// '\' to '/', leading slashes removed, ASCII letters lower-cased.
std::string normalize_part_name(std::string_view name);
bool has_part(const Package& package, std::string_view name);

// None when the package has no such part (not an error). The cap is lowered
// to the per-read cap; every byte delivered counts against the package budget.
XlsxResult<std::optional<std::string>> read_part_bytes(Package& package, std::string_view name, uint64_t cap);
XlsxResult<std::optional<std::string>> read_part(Package& package, std::string_view name);
// The part's data as the archive stores it, for copying the part unchanged
// into a new archive; `bytes` are the part's bytes as read_part_bytes gave
// them (so the checksum was verified). None when the entry cannot be copied.
std::optional<StoredZipData> stored_part_data(const Package& package, std::string_view name,
                                              std::string_view bytes);
// The part parsed as XML; parse errors carry the part name in front.
XlsxResult<std::optional<XmlElement>> read_part_xml(Package& package, std::string_view name);

// The TooLarge text for a package read past its budget: "package expands to more than 1 GB".
std::string package_budget_text(uint64_t budget);

// (folder, file name) of a part name, leading slashes removed.
std::pair<std::string_view, std::string_view> split_part_path(std::string_view name);

// The relationships of a part ("" for the package's own). A missing or
// malformed relationships part gives an empty list.
XlsxResult<std::vector<Relationship>> read_relationships(Package& package, std::string_view part_name);
std::string resolve_relationship_target(std::string_view source_folder, std::string_view target);

const Relationship* relationship_by_id(const std::vector<Relationship>& list, std::string_view id);
const Relationship* relationship_by_type(const std::vector<Relationship>& list, std::string_view type);

}  // namespace xlsx
