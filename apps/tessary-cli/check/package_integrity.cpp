#include "check/package_integrity.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "check/package_parts.h"
#include "core/ascii.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"

namespace cli {

namespace {

constexpr std::string_view kContentTypesKey = "[content_types].xml";
// Most parts show their first child element within the first few hundred
// bytes, so a target is first read this far and only read on when undecided.
constexpr uint64_t kTargetFirstRead = 65'536;

// Where a relationship part's relationships start from.
struct RelationshipSource {
  std::string directory;  // "" for the package's own relationships
  std::string part;       // "" for the package's own relationships
};

// A key ending in ".rels" inside a folder whose name ends in "_rels".
std::optional<RelationshipSource> relationship_source(std::string_view key) {
  if (!key.ends_with(".rels")) return std::nullopt;
  size_t slash = key.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view folder = key.substr(0, slash);
  if (!folder.ends_with("_rels")) return std::nullopt;
  std::string_view directory = folder.substr(0, folder.size() - 5);
  while (!directory.empty() && directory.back() == '/') directory.remove_suffix(1);
  std::string_view file = key.substr(slash + 1);
  file.remove_suffix(5);
  RelationshipSource source;
  source.directory = std::string(directory);
  source.part = directory.empty() ? std::string(file) : fmt::format("{}/{}", directory, file);
  return source;
}

// The last path segment of a relationship type URI.
std::string_view relationship_kind(std::string_view type) {
  size_t slash = type.rfind('/');
  return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

bool is_external(const XmlTag& tag) {
  const std::string* mode = tag_attribute(tag, "TargetMode");
  return mode && core::ascii_iequals(*mode, "External");
}

// The text after the last '.' of the key's last segment, if it has one.
std::optional<std::string_view> key_extension(std::string_view key) {
  std::string_view segment = key.substr(key.rfind('/') == std::string_view::npos ? 0 : key.rfind('/') + 1);
  size_t dot = segment.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return segment.substr(dot + 1);
}

core::Result<PackageArchive> open_archive(std::string_view bytes) {
  auto archive = PackageArchive::open(bytes);
  if (!archive) return core::fail(fmt::format("not a zip package: {}", archive.error()));
  return archive;
}

enum class TargetVerdict { Counts, DoesNotCount, ReadMore };

// Looks through the start of a target part for the content that makes its
// kind count. `whole` says the bytes are all that will ever be read.
TargetVerdict scan_target(std::string_view bytes, std::string_view lower_kind, bool whole) {
  package::XmlText text = package::decode_xml_bytes(bytes);
  package::XmlTokenizer tokenizer(text.view());
  size_t tags = 0;
  for (;;) {
    package::XmlToken token = tokenizer.next();
    switch (token.kind) {
      case package::XmlTokenKind::StartTag:
      case package::XmlTokenKind::EmptyTag: {
        std::string_view name = token.name.substr(token.name.rfind(':') + 1);
        if (lower_kind == "comments") {
          if (name == "comment") return TargetVerdict::Counts;
        } else if (lower_kind == "vmldrawing") {
          if (name == "shape") return TargetVerdict::Counts;
        } else if (++tags == 2) {
          return TargetVerdict::Counts;
        }
        break;
      }
      case package::XmlTokenKind::Error:
        // Markup cut by the end of a partial read is no fault of the part.
        return whole ? TargetVerdict::Counts : TargetVerdict::ReadMore;
      case package::XmlTokenKind::End:
        return whole ? TargetVerdict::DoesNotCount : TargetVerdict::ReadMore;
      default:
        break;
    }
  }
}

// Whether the target part shows its kind; an unreadable or malformed part does.
bool target_counts(PackageArchive& archive, const std::string& name, std::string_view lower_kind) {
  uint64_t limit = kTargetFirstRead;
  for (;;) {
    auto head = read_package_entry_head(archive, name, limit);
    if (!head) return true;
    TargetVerdict verdict = scan_target(head->bytes, lower_kind, head->complete);
    if (verdict != TargetVerdict::ReadMore) return verdict == TargetVerdict::Counts;
    limit = archive.limits().entry_bytes;
  }
}

// Whether a cell of one of the package's worksheets takes its text from the
// shared strings (t="s"). A shared-string table that no cell uses carries
// nothing a save can lose; an unreadable worksheet counts as using it.
bool cells_use_shared_strings(std::string_view bytes) {
  auto opened = open_archive(bytes);
  if (!opened) return true;
  PackageArchive& archive = *opened;
  for (const std::string& name : list_package_entries(archive)) {
    const std::string key = part_key(name);
    if (!key.starts_with("xl/worksheets/") || !key.ends_with(".xml") ||
        key.find("/_rels/") != std::string::npos)
      continue;
    auto part = read_package_entry(archive, name);
    if (!part) return true;
    package::XmlText text = package::decode_xml_bytes(*part);
    package::XmlTokenizer tokenizer(text.view());
    for (package::XmlToken token = tokenizer.next(); token.kind != package::XmlTokenKind::End;
         token = tokenizer.next()) {
      if (token.kind == package::XmlTokenKind::Error) return true;
      if (token.kind != package::XmlTokenKind::StartTag && token.kind != package::XmlTokenKind::EmptyTag)
        continue;
      if (token.name.substr(token.name.rfind(':') + 1) != "c") continue;
      package::XmlAttributeScanner attributes(token.content);
      for (package::XmlRawAttribute a; attributes.next(a);)
        if (a.ok && a.name == "t" && a.value == "s") return true;
    }
  }
  return false;
}

}  // namespace

core::Result<std::vector<std::string>> check_written_package(std::string_view bytes) {
  auto opened = open_archive(bytes);
  if (!opened) return opened.failure();
  PackageArchive& archive = *opened;
  const PackageEntries entries = list_package_entries(archive);

  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const std::string& name : entries) keys.push_back(part_key(name));
  const std::unordered_set<std::string_view> key_set(keys.begin(), keys.end());

  std::vector<std::string> findings;
  std::unordered_set<std::string> defaults;
  std::unordered_set<std::string> overrides;
  auto content_types = std::find(keys.begin(), keys.end(), kContentTypesKey);
  if (content_types == keys.end()) {
    findings.push_back("no [Content_Types].xml");
  } else {
    auto part = read_package_entry(archive, entries[size_t(content_types - keys.begin())]);
    if (!part) return part.failure();
    auto tags = read_package_xml(*part);
    if (!tags) return core::fail(fmt::format("[Content_Types].xml: {}", tags.error()));
    for (const XmlTag& tag : *tags) {
      if (tag.name == "Default") {
        if (const std::string* extension = tag_attribute(tag, "Extension")) {
          defaults.insert(core::ascii_to_lower(*extension));
        }
      } else if (tag.name == "Override") {
        if (const std::string* part_name = tag_attribute(tag, "PartName"))
          overrides.insert(part_key(*part_name));
      }
    }
  }

  std::vector<size_t> sorted(entries.size());
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return entries[a] < entries[b]; });

  for (size_t i : sorted) {
    const std::string& key = keys[i];
    if (key == kContentTypesKey || overrides.contains(key)) continue;
    auto extension = key_extension(key);
    if (extension && defaults.contains(std::string(*extension))) continue;
    findings.push_back(fmt::format("part {} has no content type", entries[i]));
  }

  std::vector<std::string_view> missing_overrides;
  for (const std::string& key : overrides) {
    if (!key_set.contains(key)) missing_overrides.push_back(key);
  }
  std::sort(missing_overrides.begin(), missing_overrides.end());
  for (std::string_view key : missing_overrides) {
    findings.push_back(fmt::format("content type override for missing part /{}", key));
  }

  for (size_t i : sorted) {
    auto source = relationship_source(keys[i]);
    if (!source) continue;
    const std::string& name = entries[i];
    if (!source->part.empty() && !key_set.contains(source->part)) {
      findings.push_back(fmt::format("{} describes missing part {}", name, source->part));
    }
    auto part = read_package_entry(archive, name);
    if (!part) return part.failure();
    auto tags = read_package_xml(*part);
    if (!tags) return core::fail(fmt::format("{}: {}", name, tags.error()));
    std::unordered_set<std::string> seen_ids;
    for (const XmlTag& tag : *tags) {
      if (tag.name != "Relationship") continue;
      const std::string* id_attribute = tag_attribute(tag, "Id");
      std::string id = id_attribute ? *id_attribute : std::string();
      if (!seen_ids.insert(id).second) {
        findings.push_back(fmt::format("{}: duplicate relationship id {}", name, id));
      }
      if (is_external(tag)) continue;
      const std::string* target = tag_attribute(tag, "Target");
      std::string resolved = resolve_package_target(source->directory, target ? *target : std::string_view());
      if (key_set.contains(part_key(resolved))) continue;
      const std::string* type = tag_attribute(tag, "Type");
      findings.push_back(fmt::format("{}: {} ({}) targets missing part {}", name, id,
                                     type ? relationship_kind(*type) : std::string_view("?"), resolved));
    }
  }
  return findings;
}

core::Result<PackageKindMap> check_package_parts(std::string_view bytes) {
  auto opened = open_archive(bytes);
  if (!opened) return opened.failure();
  PackageArchive& archive = *opened;
  const PackageEntries entries = list_package_entries(archive);

  std::unordered_map<std::string, size_t> by_key;
  by_key.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) by_key.insert_or_assign(part_key(entries[i]), i);

  PackageKindMap kinds;
  for (const std::string& name : entries) {
    auto source = relationship_source(part_key(name));
    if (!source) continue;
    auto part = read_package_entry(archive, name);
    if (!part) continue;
    auto tags = read_package_xml(*part);
    if (!tags) continue;
    for (const XmlTag& tag : *tags) {
      if (tag.name != "Relationship") continue;
      const std::string* type = tag_attribute(tag, "Type");
      if (!type) continue;
      std::string_view kind = relationship_kind(*type);
      std::string lower = core::ascii_to_lower(kind);
      // Strict names this relationship without the hyphen; a Strict file is
      // written back as Transitional.
      if (lower == "extendedproperties") lower = "extended-properties";
      const std::string* target_attribute = tag_attribute(tag, "Target");
      std::string_view target = target_attribute ? std::string_view(*target_attribute) : std::string_view();
      // A link into the workbook itself uses no part.
      if (lower == "hyperlink" && target.starts_with('#')) continue;
      // The first spelling met stays, so a kind already known needs no look.
      if (kinds.contains(lower)) continue;
      bool counts = is_external(tag);
      if (!counts) {
        auto found = by_key.find(part_key(resolve_package_target(source->directory, target)));
        counts = found == by_key.end() || target_counts(archive, entries[found->second], lower);
      }
      if (counts) kinds.emplace(std::move(lower), std::string(kind));
    }
  }
  return kinds;
}

std::vector<std::string> package_findings(std::string_view written, std::string_view input) {
  std::vector<std::string> findings;
  auto structure = check_written_package(written);
  if (structure) {
    findings = std::move(structure).value();
  } else {
    findings.push_back(structure.error());
  }
  auto input_kinds = check_package_parts(input);
  if (!input_kinds) return findings;
  auto written_kinds = check_package_parts(written);
  if (!written_kinds) return findings;
  for (const auto& [key, kind] : *input_kinds) {
    // The calculation chain is rebuilt by whoever calculates; losing it is no loss.
    if (key == "calcchain" || written_kinds->contains(key)) continue;
    if (key == "sharedstrings" && !cells_use_shared_strings(input)) continue;
    findings.push_back(fmt::format("lost relationship {}", kind));
  }
  return findings;
}

}  // namespace cli
