#pragma once

// A small look into XLSX packages for `check`, apart from the workbook
// reader: list an archive's entries, find a part by its normalised key, read
// one entry under a size cap, read an XML part as a flat list of tags, and
// resolve a relationship target to a part name. Nothing here writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/result.h"
#include "package/zip/zip_reader.h"

namespace cli {

// Entries past this many are never listed, so no lookup finds them.
inline constexpr size_t kMaxPackageEntries = 200'000;
// One read delivers at most this many bytes; a longer entry is cut.
inline constexpr uint64_t kMaxPackageEntryBytes = 67'108'864;  // 64 MiB
// All reads from one archive together deliver at most this many bytes, so a
// package of many highly compressed entries cannot expand without bound.
inline constexpr uint64_t kMaxPackageReadBytes = 1'073'741'824;  // 1 GiB

// The caps of one opened archive; only tests choose other values.
struct PackageReadLimits {
  uint64_t entry_bytes = kMaxPackageEntryBytes;
  uint64_t total_bytes = kMaxPackageReadBytes;
};

struct PackageEntryHead {
  std::string bytes;
  bool complete = false;
};

// A ZIP archive opened over borrowed bytes (they must outlive it), with the
// count of bytes its reads have delivered so far.
class PackageArchive {
 public:
  // The error is the archive reader's text.
  static core::Result<PackageArchive> open(std::string_view bytes, PackageReadLimits limits = {});

  const package::ZipReader& zip() const { return zip_; }
  const PackageReadLimits& limits() const { return limits_; }

  // The name index holds views into the entry list: moving keeps them valid,
  // copying would not.
  PackageArchive(PackageArchive&&) = default;
  PackageArchive& operator=(PackageArchive&&) = default;
  PackageArchive(const PackageArchive&) = delete;
  PackageArchive& operator=(const PackageArchive&) = delete;

 private:
  friend core::Result<PackageEntryHead> read_package_entry_head(PackageArchive& archive,
                                                                std::string_view name, uint64_t limit);
  explicit PackageArchive(package::ZipReader zip, PackageReadLimits limits)
      : zip_(std::move(zip)), limits_(limits) {}

  package::ZipReader zip_;
  PackageReadLimits limits_;
  uint64_t bytes_read_ = 0;
  // Entry name to its first index, built on the first read.
  std::unordered_map<std::string_view, size_t> index_;
  bool indexed_ = false;
};

// Entry names in archive order.
using PackageEntries = std::vector<std::string>;

// One start tag or empty-element tag. Names are local names (after the last
// ':'), so `r:id` gives "id" and `xmlns:r` gives "r".
struct XmlTag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
};

PackageEntries list_package_entries(const PackageArchive& archive);

// Every leading '/' removed, ASCII capitals lower-cased, all else kept.
std::string part_key(std::string_view name);

// The first listed name whose key equals `key` (given in key form), spelled
// as listed.
std::optional<std::string> find_part(const PackageEntries& entries, std::string_view key);

// The entry of exactly that name, cut at the entry cap. Errors read
// "{name}: {reason}", also when the archive's read budget is spent.
core::Result<std::string> read_package_entry(PackageArchive& archive, std::string_view name);

// The first bytes of an entry, for readers that stop early: at most `limit`
// (lowered to the entry cap), and `complete` tells whether that was the whole
// entry (or all the cap allows). Counts against the read budget like any read.
core::Result<PackageEntryHead> read_package_entry_head(PackageArchive& archive, std::string_view name,
                                                       uint64_t limit);

// Every start and empty-element tag in document order; attributes the XML
// reader rejects (malformed, or repeating an earlier name in the tag) are
// left out. Unreadable markup gives "invalid XML: {reason}".
core::Result<std::vector<XmlTag>> read_package_xml(std::string_view bytes);

// The value of the first attribute of that exact name.
const std::string* tag_attribute(const XmlTag& tag, std::string_view name);

// The part name a relationship target points to, from the folder `base` of
// the part owning the relationship ("" for the package root).
std::string resolve_package_target(std::string_view base, std::string_view target);

}  // namespace cli
