#pragma once

// An opened OPC package (an XLSX file is one): parts found by name whatever
// their letter case or slash style, read under a per-read and a per-package
// expansion cap, parsed as XML, and tied together by relationships.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "package/xlsx_error.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_tokenizer.h"
#include "package/zip/zip_entry_stream.h"
#include "package/zip/zip_reader.h"
#include "package/zip/zip_writer.h"

namespace package {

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

class PartStream;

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
  friend XlsxResult<std::unique_ptr<PartStream>> open_part_stream(Package& package, std::string_view name,
                                                                  uint64_t cap, bool may_earn);
  friend class PartStream;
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
// The part's data as the archive stores it, for copying the part unchanged
// into a new archive; `bytes` are the part's bytes as read_part_bytes gave
// them (so the checksum was verified). None when the entry cannot be copied.
std::optional<StoredZipData> stored_part_data(const Package& package, std::string_view name,
                                              std::string_view bytes);
// A part read while it is inflated, for a reader that walks its text once
// from the start: the text arrives in windows and what the reader has
// passed is dropped, so a large part never sits in memory whole. Its
// faults and caps are read_part_bytes's, told by finish() once the text has
// been read (or left); until then the text may be cut short.
class PartStream final : public XmlTextSource {
 public:
  ~PartStream() override;
  // What has arrived, without a UTF-8 byte-order mark.
  std::string_view arrived();
  // Whether the text is UTF-16, which is read whole and converted instead.
  bool needs_conversion();
  // Takes the bytes as stored, a byte-order mark included and never
  // converted, for a reader that decides on encodings itself; before the
  // first arrived().
  void take_bytes_as_stored() { looked_ = true; }
  // Reads the rest and gives the part's verdict, read_part_bytes's: its
  // fault, or the part counted against the package's budget. A fault of the
  // stream is judged by reading the part whole, whose reader is the one all
  // other parts go through: when that reads it, the text streamed was not
  // the part's, and the part comes back whole, to be read again from it.
  XlsxResult<std::optional<std::string>> finish();
  // The whole text as read_part_bytes gives it (for a part that needs
  // conversion), with its verdict.
  XlsxResult<std::string> read_whole();

  // The size the archive declares for the part when it is a plausible one
  // (at most 64 times the compressed size), else 0; a hint only.
  uint64_t size_hint() const { return size_hint_; }

  // Lets the part run past its cap and the package's budget by what the
  // reader has earned with what it took from the text (a worksheet with its
  // cells, see streamed_part_credit): `credit` is asked each time more text
  // is wanted, and at the end. Those bytes pass through and are dropped, so
  // they are not charged to the budget, which bounds what reads hold.
  void earn_with(std::function<uint64_t()> credit) { earn_ = std::move(credit); }

  bool extend(std::string_view& text, size_t wanted) override;
  std::string_view drop(size_t count) override;
  void prepare(size_t size) override;

 private:
  friend XlsxResult<std::unique_ptr<PartStream>> open_part_stream(Package& package, std::string_view name,
                                                                  uint64_t cap, bool may_earn);
  PartStream() = default;
  void look_at_start();
  void take_credit();

  Package* package_ = nullptr;
  std::string name_;
  uint64_t limit_ = 0;
  uint64_t effective_ = 0;
  uint64_t remaining_ = 0;
  uint64_t size_hint_ = 0;
  uint64_t credit_ = 0;
  std::function<uint64_t()> earn_;
  std::unique_ptr<ZipEntryStream> entry_;
  bool looked_ = false;
  bool utf16_ = false;
  bool may_earn_ = false;
  size_t index_ = 0;
  bool finished_ = false;
};

// What a streamed worksheet earns past the caps with `cells` cells read (or
// the shared strings with as many strings): a cell's text rarely passes a
// few dozen bytes, so a part that needs more than this for each cell holds
// mostly what no cell needs (a zip bomb's padding) and is refused at the
// caps.
inline constexpr uint64_t kStreamedBytesPerCell = 512;
inline constexpr uint64_t streamed_part_credit(uint64_t cells) { return cells * kStreamedBytesPerCell; }

// Null when the package has no such part; the same early faults as
// read_part_bytes (a damaged entry, a declared size past the cap). With
// `may_earn` (a reader that calls earn_with), a declared size past the
// cap is refused up front only when it is implausible (more than 64 times
// the compressed size, as no text but padding compresses); otherwise the
// bytes the part gives are judged instead.
XlsxResult<std::unique_ptr<PartStream>> open_part_stream(Package& package, std::string_view name,
                                                         uint64_t cap, bool may_earn = false);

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

}  // namespace package
