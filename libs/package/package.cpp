/*
 * Opens a zip archive as a package and gives its parts whole, as a stream or as parsed XML. Both
 * ways of reading look the name up in part_index_, check the entry, test its declared size, then
 * inflate under the smaller of the part cap and what is left of the package budget. They share
 * expanded_total_: a whole read adds to it at once, a stream only in finish(). Relationships are
 * built on the whole read, with internal targets resolved to names that the lookups accept.
 */
#include "package/package.h"

#include <fmt/format.h>

#include "core/ascii.h"
#include "package/xml/xml_reader.h"

namespace package {

namespace {

std::string_view strip_leading_slashes(std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}

Relationship relationship_from(const XmlElement& e, std::string_view folder, bool& usable) {
  Relationship r;
  auto id = attr(e, "Id");
  auto target = attr(e, "Target");
  usable = id && target;
  if (!usable) return r;
  r.id = std::string(*id);
  if (auto type = attr(e, "Type")) {
    size_t slash = type->rfind('/');
    r.type = std::string(slash == std::string_view::npos ? *type : type->substr(slash + 1));
  }
  auto mode = attr(e, "TargetMode");
  r.external = mode && core::ascii_iequals(*mode, "External");
  // An external target must skip the resolver, which would cut its "#" fragment and collapse its
  // slashes.
  r.target = r.external ? std::string(*target) : resolve_relationship_target(folder, *target);
  return r;
}

}  // namespace

XlsxResult<Package> open_package(std::string_view bytes) {
  return open_package_with_limits(bytes, PackageLimits{});
}

XlsxResult<Package> open_package_with_limits(std::string_view bytes, const PackageLimits& limits) {
  auto zip = ZipReader::open(bytes, limits.max_entries);
  if (!zip) return std::move(zip).error();
  if (zip->entry_count() > limits.max_entries) {
    return XlsxError::too_large(fmt::format("{} zip entries", zip->entry_count()));
  }
  Package package;
  package.zip_ = std::move(zip).value();
  package.limits_ = limits;
  // Taken from the package's own reader, because `zip` has been moved from by now.
  const auto& entries = package.zip_.entries();
  package.part_index_.reserve(entries.size());
  // "XL/Book.xml" and "xl\book.xml" share one key; the later of the two can then be reached only
  // through entries().
  for (size_t i = 0; i < entries.size(); ++i) {
    package.part_index_.try_emplace(normalize_part_name(entries[i].name), uint32_t(i));  // the first wins
  }
  return package;
}

// Backslashes are turned before the leading test, so "\XL\Book.xml" gives "xl/book.xml". Doubled
// slashes further in are kept. Every lookup in part_index_ must go through this, or its key will
// not match.
std::string normalize_part_name(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  bool leading = true;
  for (char c : name) {
    if (c == '\\') c = '/';
    if (leading && c == '/') continue;
    leading = false;
    key.push_back(core::ascii_lower(c));
  }
  return key;
}

bool has_part(const Package& package, std::string_view name) {
  return package.part_index_.count(normalize_part_name(name)) != 0;
}

XlsxResult<std::optional<std::string>> read_part_bytes(Package& package, std::string_view name,
                                                       uint64_t cap) {
  const uint64_t effective = std::min(cap, package.limits_.max_part_bytes);
  auto it = package.part_index_.find(normalize_part_name(name));
  if (it == package.part_index_.end()) return std::optional<std::string>();
  size_t index = it->second;
  if (auto st = package.zip_.check(index); !st)
    return XlsxError::zip(fmt::format("{}: {}", name, st.error().text));
  const ZipEntry& entry = package.zip_.entries()[index];
  // Refuses on the declared size before anything is inflated; the true size is tested again after
  // the read.
  if (entry.uncompressed_size > effective) {
    return XlsxError::too_large(fmt::format("{} expands to {} bytes", name, entry.uncompressed_size));
  }
  const uint64_t budget = package.limits_.max_package_bytes;
  // Stops at 0, since an unsigned difference would wrap to a huge allowance once the total passed
  // the budget.
  const uint64_t remaining = package.expanded_total_ < budget ? budget - package.expanded_total_ : 0;
  const uint64_t limit = std::min(remaining, effective);
  auto bytes = package.zip_.read(index, limit);
  // Only faults other than size leave here. A too-large error goes on to the next test, which
  // words it by the cap that was hit.
  if (!bytes && !bytes.error().is_too_large())
    return XlsxError::zip(fmt::format("{}: {}", name, bytes.error().text));
  if (!bytes || bytes->size() > limit) {
    // The smaller cap is the one that was hit: with 100 MiB of budget left and a 512 MiB part cap,
    // the package is blamed, not the part.
    if (remaining < effective) return XlsxError::too_large(package_budget_text(budget));
    return XlsxError::too_large(fmt::format("{} expands to more than {} bytes", name, effective));
  }
  package.expanded_total_ += bytes->size();
  return std::optional<std::string>(std::move(bytes).value());
}

XlsxResult<std::unique_ptr<PartStream>> open_part_stream(Package& package, std::string_view name,
                                                         uint64_t cap, bool may_earn) {
  const uint64_t effective = std::min(cap, package.limits_.max_part_bytes);
  auto it = package.part_index_.find(normalize_part_name(name));
  if (it == package.part_index_.end()) return std::unique_ptr<PartStream>();
  size_t index = it->second;
  if (auto st = package.zip_.check(index); !st)
    return XlsxError::zip(fmt::format("{}: {}", name, st.error().text));
  const ZipEntry& entry = package.zip_.entries()[index];
  // A size past what text compresses to is a bomb's, whatever its cells.
  const bool plausible = could_be_text(entry.uncompressed_size, entry.compressed_size);
  // Passing this test with may_earn only lets the stream open. It is still held to limit_ until
  // the reader has earned more.
  if (entry.uncompressed_size > effective && !(may_earn && plausible)) {
    return XlsxError::too_large(fmt::format("{} expands to {} bytes", name, entry.uncompressed_size));
  }
  const uint64_t budget = package.limits_.max_package_bytes;
  const uint64_t remaining = package.expanded_total_ < budget ? budget - package.expanded_total_ : 0;
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<PartStream> stream(new PartStream());
  stream->package_ = &package;
  stream->name_ = std::string(name);
  stream->effective_ = effective;
  stream->remaining_ = remaining;
  // A snapshot of the budget at opening; the credit is kept apart in credit_ so that finish() can
  // tell the two amounts from each other.
  stream->limit_ = std::min(remaining, effective);
  stream->index_ = index;
  if (plausible) stream->size_hint_ = entry.uncompressed_size;
  auto entry_stream = ZipEntryStream::open(package.zip_, index, stream->limit_);
  if (!entry_stream) return XlsxError::zip(fmt::format("{}: {}", name, entry_stream.error().text));
  stream->entry_ = std::move(entry_stream).value();
  // A lie about the size is judged on the true size, as the up-front test
  // above judges an honest one: past the cap only text may go on, earning.
  stream->may_earn_ = may_earn;
  // The max keeps a small compressed entry from getting a bound below the ordinary cap.
  stream->entry_->refuse_lies_past(
      may_earn ? std::max(effective, entry.compressed_size * kMostTextExpansion + 4096) : effective);
  return stream;
}

PartStream::~PartStream() = default;

void PartStream::look_at_start() {
  // Looks once only: after the reader has dropped text, the window no longer begins at the start
  // of the part, and its bytes would be misjudged.
  if (looked_) return;
  looked_ = true;
  // A very short part may give fewer than four bytes, so each test below checks n first.
  const std::string_view start = entry_->wait_for(4);
  const auto* b = reinterpret_cast<const unsigned char*>(start.data());
  const size_t n = start.size();
  // The same tests as decode_xml_bytes makes; a UTF-8 mark is dropped.
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    entry_->drop(3);
    return;
  }
  // Either a UTF-16 mark, or none but zero bytes in alternate places: 3C 00 3F 00 is "<?" low byte
  // first, 00 3C 00 3F the same high byte first.
  utf16_ = (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) ||
           (n >= 4 && b[1] == 0 && b[3] == 0 && b[0] != 0) || (n >= 4 && b[0] == 0 && b[2] == 0 && b[1] != 0);
}

bool PartStream::needs_conversion() {
  look_at_start();
  return utf16_;
}

std::string_view PartStream::arrived() {
  look_at_start();
  return entry_->wait_for(0);
}

// `text` must be the whole window not yet dropped, because its size is compared with that of
// everything held. With 100 bytes in hand and 50 wanted, 120 held still counts as progress. False
// means nothing more came; whether that is the end, a fault or a cap is told by finish().
bool PartStream::extend(std::string_view& text, size_t wanted) {
  take_credit();
  const std::string_view held = entry_->wait_for(text.size() + wanted);
  if (held.size() <= text.size()) return false;
  text = held;
  return true;
}

std::string_view PartStream::drop(size_t count) { return entry_->drop(count); }

// Within the limit as it stands: the credit is the reader's to give, and it
// is taken when the reader asks for the text.
void PartStream::prepare(size_t size) {
  if (!finished_) (void)entry_->wait_for(size);
}

// The callback reports a running total, not an increase. At 512 bytes a cell, 10 cells give 5,120
// and 20 cells 10,240, so the limit becomes limit_ + 10,240. A total that has not grown changes
// nothing.
void PartStream::take_credit() {
  if (!earn_ || finished_) return;
  // The clamp keeps limit_ + credit_ from overflowing when the reader reports a huge credit.
  const uint64_t credit = std::min(earn_(), UINT64_MAX / 2 - limit_);
  if (credit <= credit_) return;
  credit_ = credit;
  entry_->raise_limit(limit_ + credit_);
}

// The last credit has to be taken before finished_ is set, since take_credit() does nothing
// afterwards. A second call returns an empty value at once, so the part is charged at most once.
XlsxResult<std::optional<std::string>> PartStream::finish() {
  if (finished_) return std::optional<std::string>();
  take_credit();
  finished_ = true;
  auto size = entry_->finish();
  if (entry_->refused_past_declared()) {
    const ZipEntry& entry = package_->zip_.entries()[index_];
    // Both cases refuse the part; may_earn_ only chooses the wording.
    if (may_earn_)
      return XlsxError::too_large(
          fmt::format("{} expands past its declared {} bytes, far more than its data holds as text", name_,
                      entry.uncompressed_size));
    return XlsxError::too_large(fmt::format("{} expands past its declared {} bytes, to more than {} bytes",
                                            name_, entry.uncompressed_size, effective_));
  }
  std::optional<std::string> whole;
  if (!size) {
    auto read = package_->zip_.read(index_, limit_ + credit_);
    if (!read && !read.error().is_too_large())
      return XlsxError::zip(fmt::format("{}: {}", name_, read.error().text));
    // A second read that was too large has no size to report, so one past the limit stands for it
    // and the test below refuses it.
    size = read ? uint64_t(read->size()) : limit_ + credit_ + 1;
    if (read) whole = std::move(read).value();
  }
  if (*size > limit_ + credit_) {
    // Credit is asked about first, because with credit given neither plain cap was the one that
    // stopped the part.
    if (credit_ > 0)
      return XlsxError::too_large(fmt::format(
          "{} expands to more than {} bytes, far more than its cells need", name_, limit_ + credit_));
    if (remaining_ < effective_)
      return XlsxError::too_large(package_budget_text(package_->limits_.max_package_bytes));
    return XlsxError::too_large(fmt::format("{} expands to more than {} bytes", name_, effective_));
  }
  // Charges only what the credit does not cover: 700 bytes with a credit of 300 add 400, and 200
  // bytes with the same credit add 0. The inner min keeps the subtraction from wrapping.
  package_->expanded_total_ += *size - std::min(*size, credit_);
  return whole;
}

XlsxResult<std::string> PartStream::read_whole() {
  look_at_start();
  // Copied out before finish() ends the stream. One past the limit is more than an allowed part
  // can hold, so the request covers the whole text.
  std::string whole(entry_->wait_for(size_t(limit_) + 1));
  auto verdict = finish();
  if (!verdict) return std::move(verdict).error();
  // A value here means finish() had to read the part again, and those bytes replace the streamed
  // ones.
  if (*verdict) return std::move(**verdict);
  return whole;
}

std::optional<StoredZipData> stored_part_data(const Package& package, std::string_view name,
                                              std::string_view bytes) {
  auto it = package.part_index_.find(normalize_part_name(name));
  if (it == package.part_index_.end()) return std::nullopt;
  const ZipEntry& entry = package.zip_.entries()[it->second];
  auto data = package.zip_.stored_data(it->second);
  if (!data) return std::nullopt;
  StoredZipData stored;
  stored.compressed.assign(*data);
  stored.crc = entry.crc32;
  // The size comes from the caller's bytes, the checksum and method from the archive's entry, so
  // `bytes` must belong to this same part.
  stored.size = bytes.size();
  stored.method = entry.method;
  return stored;
}

std::string package_budget_text(uint64_t budget) {
  // The default budget has a fixed wording; another, say 1000, is printed as "more than 1000
  // bytes".
  if (budget == kMaxPackageBytes) return "package expands to more than 1 GB";
  return fmt::format("package expands to more than {} bytes", budget);
}

XlsxResult<std::optional<XmlElement>> read_part_xml(Package& package, std::string_view name) {
  auto bytes = read_part_bytes(package, name, kMaxPartBytes);
  if (!bytes) return std::move(bytes).error();
  if (!bytes->has_value()) return std::optional<XmlElement>();
  auto root = parse_xml(**bytes);
  if (!root) {
    // The parser's error is kept and only its text changed, so whatever else it carries still
    // reaches the caller.
    XlsxError error = std::move(root).error();
    error.text = fmt::format("{}: {}", name, error.text);
    return error;
  }
  return std::optional<XmlElement>(std::move(root).value());
}

// "/xl/workbook.xml" gives ("xl", "workbook.xml") and "book.xml" gives ("", "book.xml"). Both
// views point into the caller's text, which must outlive them.
std::pair<std::string_view, std::string_view> split_part_path(std::string_view name) {
  name = strip_leading_slashes(name);
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), name};
  return {name.substr(0, slash), name.substr(slash + 1)};
}

XlsxResult<std::vector<Relationship>> read_relationships(Package& package, std::string_view part_name) {
  auto [folder, file] = split_part_path(part_name);
  // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels"; the empty name leads
  // to "_rels/.rels".
  std::string rels_name =
      folder.empty() ? fmt::format("_rels/{}.rels", file) : fmt::format("{}/_rels/{}.rels", folder, file);
  auto bytes = read_part_bytes(package, rels_name, kMaxPartBytes);
  // A damaged entry or a passed cap is still an error, unlike a missing part or bad XML, which
  // give an empty list.
  if (!bytes) return std::move(bytes).error();
  std::vector<Relationship> list;
  if (!bytes->has_value()) return list;
  auto root = parse_xml(**bytes);
  if (!root) return list;  // a malformed relationships part relates nothing
  for (const XmlElement& e : root->children) {
    if (e.name != "Relationship") continue;
    bool usable = false;
    Relationship r = relationship_from(e, folder, usable);
    if (usable) list.push_back(std::move(r));
  }
  return list;
}

// Builds the name from a stack of segments. From "xl/worksheets", "../drawings/d1.xml" gives
// "xl/drawings/d1.xml", while "/xl/styles.xml" ignores the folder. Letter case is kept, since the
// lookups normalize it.
std::string resolve_relationship_target(std::string_view source_folder, std::string_view target) {
  std::string t(target);
  for (char& c : t) {
    if (c == '\\') c = '/';
  }
  // The cut has to come before the split: the segments are views into `t`, which must not change
  // while they are in use.
  if (size_t hash = t.find('#'); hash != std::string::npos) t.resize(hash);
  std::vector<std::string_view> segments;
  auto split_into = [&](std::string_view path, bool resolve_dots) {
    size_t start = 0;
    // The last segment sets start to size + 1, which ends the loop; an empty path makes one pass
    // and adds nothing.
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      if (slash == std::string_view::npos) slash = path.size();
      std::string_view seg = path.substr(start, slash - start);
      if (!seg.empty()) {
        if (resolve_dots && seg == ".") {
        } else if (resolve_dots && seg == "..") {
          // A ".." at the root is ignored, so the result cannot climb above the package.
          if (!segments.empty()) segments.pop_back();
        } else {
          segments.push_back(seg);
        }
      }
      start = slash + 1;
    }
  };
  // The folder is taken literally, dots included. A target that is only a fragment is empty by now
  // and gives the folder itself.
  if (t.empty() || t[0] != '/') split_into(source_folder, false);
  split_into(t, true);
  std::string out;
  for (std::string_view seg : segments) {
    if (!out.empty()) out.push_back('/');
    out.append(seg);
  }
  return out;
}

// Compares ids exactly, letter case included. The pointer leads into `list` and is good only while
// that vector lives unchanged.
const Relationship* relationship_by_id(const std::vector<Relationship>& list, std::string_view id) {
  for (const Relationship& r : list) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Gives the first match in list order; a caller that wants every relationship of a repeated type
// has to walk the list itself.
const Relationship* relationship_by_type(const std::vector<Relationship>& list, std::string_view type) {
  for (const Relationship& r : list) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

}  // namespace package
