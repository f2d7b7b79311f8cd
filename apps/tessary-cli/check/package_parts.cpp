/*
 * Reads ZIP packages and their XML parts straight from bytes held by the caller. An archive is
 * opened and its entries listed; names are turned into keys for matching, while reads take the
 * spelling as listed. The bytes of an XML part then become a flat list of tags from which single
 * attributes are picked. A resolved relationship target keeps its letter case, so it still needs
 * part_key before it is compared with keys. Reads share a byte budget and a name index inside the
 * archive, so reading changes the archive while listing does not.
 */
#include "check/package_parts.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "package/package.h"
#include "package/xml/utf8_scan.h"
#include "package/xml/xml_attribute_value.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"

namespace cli {

namespace {

std::string_view local_name(std::string_view qualified) {
  size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Returns -1 for anything but a hexadecimal digit, which lets the target decoder leave a stray '%'
// as it stands.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `name` was already among the attributes of the tag being read.
// Tags hold a few attributes, so a linear scan serves.
bool repeats_earlier(const std::vector<std::string_view>& seen, std::string_view name) {
  return std::find(seen.begin(), seen.end(), name) != seen.end();
}

}  // namespace

core::Result<PackageArchive> PackageArchive::open(std::string_view bytes, PackageReadLimits limits) {
  // The directory may be stored whole: the reader has checked that every
  // declared entry takes room in the archive, so its size follows the input's.
  auto zip = package::ZipReader::open(bytes, UINT64_MAX);
  if (!zip) return core::fail(zip.error().text);
  return PackageArchive(std::move(zip).value(), limits);
}

PackageEntries list_package_entries(const PackageArchive& archive) {
  const auto& entries = archive.zip().entries();
  // The cut drops entries from the end, so a position in the result is also the position in the
  // archive's own list.
  size_t count = std::min(entries.size(), kMaxPackageEntries);
  PackageEntries names;
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) names.push_back(entries[i].name);
  return names;
}

// "//XL/Workbook.xml" becomes "xl/workbook.xml"; a name made only of slashes gives an empty key.
std::string part_key(std::string_view name) {
  size_t start = name.find_first_not_of('/');
  if (start == std::string_view::npos) return {};
  std::string key(name.substr(start));
  for (char& c : key) c = core::ascii_lower(c);
  return key;
}

std::optional<std::string> find_part(const PackageEntries& entries, std::string_view key) {
  for (const std::string& name : entries) {
    std::string_view rest = name;
    while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
    if (rest.size() != key.size()) continue;
    // Only the listed name is lower-cased, in place and without building a key for each entry, so
    // a `key` holding ASCII capitals never matches.
    if (std::equal(rest.begin(), rest.end(), key.begin(),
                   [](char listed, char wanted) { return core::ascii_lower(listed) == wanted; })) {
      return name;
    }
  }
  return std::nullopt;
}

core::Result<PackageEntryHead> read_package_entry_head(PackageArchive& archive, std::string_view name,
                                                       uint64_t limit) {
  const auto& entries = archive.zip_.entries();
  if (!archive.indexed_) {
    archive.index_.reserve(entries.size());
    // try_emplace keeps the first index when two entries carry the same name.
    for (size_t i = 0; i < entries.size(); ++i) archive.index_.try_emplace(entries[i].name, i);
    archive.indexed_ = true;
  }
  auto found = archive.index_.find(name);
  if (found == archive.index_.end())
    return core::fail(fmt::format("{}: entry not found in the archive", name));

  const uint64_t cap = std::min(limit, archive.limits_.entry_bytes);
  const uint64_t total = archive.limits_.total_bytes;
  // The subtraction is guarded because the values are unsigned. With a total of 100, 90 bytes read
  // and a cap of 50, 10 remain and the budget binds: an entry of 8 bytes is delivered, one of 11
  // fails.
  const uint64_t remaining = archive.bytes_read_ < total ? total - archive.bytes_read_ : 0;
  const bool budget_binds = remaining < cap;
  auto read = archive.zip_.read(found->second, budget_binds ? remaining : cap);
  if (!read) return core::fail(fmt::format("{}: {}", name, read.error().text));

  PackageEntryHead head;
  head.bytes = std::move(read).value();
  // An entry cut by the budget is an error, unlike one cut by the cap, since the caller could not
  // tell that the data is short. Marking the whole budget as spent makes later reads of entries
  // with content fail too.
  if (budget_binds && head.bytes.size() > remaining) {
    archive.bytes_read_ = total;
    return core::fail(fmt::format("{}: {}", name, package::package_budget_text(total)));
  }
  // One byte past the cap shows that the entry holds more.
  head.complete = head.bytes.size() <= cap || cap == archive.limits_.entry_bytes;
  // The extra byte is dropped before counting, so it is neither delivered nor charged to the
  // budget.
  if (head.bytes.size() > cap) head.bytes.resize(size_t(cap));
  archive.bytes_read_ += head.bytes.size();
  return head;
}

// Asking for the full entry cap makes `complete` true in every successful read, so the flag is not
// passed on and a longer entry arrives cut without an error.
core::Result<std::string> read_package_entry(PackageArchive& archive, std::string_view name) {
  auto head = read_package_entry_head(archive, name, archive.limits().entry_bytes);
  if (!head) return head.failure();
  return std::move(head->bytes);
}

core::Result<std::vector<XmlTag>> read_package_xml(std::string_view bytes) {
  package::XmlText text = package::decode_xml_bytes(bytes);
  package::XmlTokenizer tokenizer(text.view());
  std::vector<XmlTag> tags;
  // These views point into the decoded text and serve one tag at a time; the tag list holds its
  // own strings and outlives that text.
  std::vector<std::string_view> seen;
  // The same bound on elements and attributes as the workbook reader's, so a
  // part of millions of tiny tags cannot take gigabytes as a tag list.
  size_t nodes = 0;
  for (;;) {
    package::XmlToken token = tokenizer.next();
    switch (token.kind) {
      case package::XmlTokenKind::StartTag:
      case package::XmlTokenKind::EmptyTag: {
        XmlTag& tag = tags.emplace_back();
        package::append_utf8_lossy(tag.name, local_name(token.name));
        seen.clear();
        package::XmlAttributeScanner scanner(token.content);
        package::XmlRawAttribute raw;
        while (scanner.next(raw)) {
          // Repeats are judged by the qualified name, so `id` and `r:id` in one tag are both kept
          // under the name "id", and tag_attribute then returns the earlier one.
          if (!raw.ok || repeats_earlier(seen, raw.name)) continue;
          seen.push_back(raw.name);
          auto& [attr_name, attr_value] = tag.attributes.emplace_back();
          package::append_utf8_lossy(attr_name, local_name(raw.name));
          package::normalize_xml_attribute_value(attr_value, raw.value);
        }
        // A tag with three attributes adds 4. The check follows each tag, so the list can pass the
        // bound by one tag at most before the read fails.
        nodes += 1 + tag.attributes.size();
        if (nodes > package::kMaxXmlTreeNodes) {
          return core::fail(fmt::format("invalid XML: XML part holds more than {} elements and attributes",
                                        package::kMaxXmlTreeNodes));
        }
        break;
      }
      case package::XmlTokenKind::Error:
        return core::fail(fmt::format("invalid XML: {} at byte {}", token.content, token.offset));
      case package::XmlTokenKind::End:
        return tags;
      default:
        break;
    }
  }
}

const std::string* tag_attribute(const XmlTag& tag, std::string_view name) {
  for (const auto& [attr_name, value] : tag.attributes) {
    if (attr_name == name) return &value;
  }
  return nullptr;
}

std::string resolve_package_target(std::string_view base, std::string_view target) {
  // The fragment goes before decoding, so an encoded "%23" stays in the name as a literal '#'.
  target = target.substr(0, target.find('#'));
  std::string decoded;
  decoded.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    // Both digits must lie inside the target: "%41" becomes "A", while "%4" and "%zz" are copied
    // unchanged. Decoding comes before the split into segments, so "%2F" separates folders like a
    // plain '/'.
    if (target[i] == '%' && i + 2 < target.size() && hex_digit(target[i + 1]) >= 0 &&
        hex_digit(target[i + 2]) >= 0) {
      decoded.push_back(char(hex_digit(target[i + 1]) * 16 + hex_digit(target[i + 2])));
      i += 2;
    } else {
      decoded.push_back(target[i]);
    }
  }
  std::string text = package::utf8_lossy(decoded);

  std::string joined;
  // A leading '/' means the path starts at the package root, so `base` is ignored.
  if (!text.empty() && text[0] == '/') {
    joined = text.substr(1);
  } else if (!base.empty()) {
    joined = fmt::format("{}/{}", base, text);
  } else {
    joined = std::move(text);
  }

  // Base "xl/worksheets" with target "../drawings/a.xml" is joined to
  // "xl/worksheets/../drawings/a.xml"; the ".." removes "worksheets", which leaves
  // "xl/drawings/a.xml". The segments are views into `joined`, which must stay unchanged until the
  // result is built.
  std::vector<std::string_view> kept;
  std::string_view rest = joined;
  while (true) {
    size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment == "..") {
      // A ".." at the root has nothing to remove and is dropped, so the result never climbs above
      // the package.
      if (!kept.empty()) kept.pop_back();
    } else if (!segment.empty() && segment != ".") {
      kept.push_back(segment);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::string resolved;
  resolved.reserve(joined.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) resolved.push_back('/');
    resolved.append(kept[i]);
  }
  return resolved;
}

}  // namespace cli
