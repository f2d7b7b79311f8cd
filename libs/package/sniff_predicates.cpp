// The container tests of file sniffing: light looks into zip packages and
// compound files that decide which reader gets a file, without reading it.

#include <optional>
#include <string>
#include <vector>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "package/package.h"
#include "package/sniff.h"
#include "package/xml/xml_reader.h"

namespace package {

namespace {

constexpr std::string_view kOdsMimetype = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kXlsbMainContentType = "application/vnd.ms-excel.sheet.binary.macroEnabled.main";
// One MiB, the size limit given when reading the "mimetype" part.
constexpr uint64_t kSmallPart = 1 << 20;

// ---- Zip packages -----------------------------------------------------------

std::optional<std::string> content_type_of(const XmlElement& types, std::string_view part_name) {
  // An Override for the part itself beats a Default for its extension, so all overrides are
  // searched first. Both names are normalized before they are compared.
  std::string key = normalize_part_name(part_name);
  for (const XmlElement& e : types.children) {
    if (e.name != "Override") continue;
    auto name = attr(e, "PartName");
    auto type = attr(e, "ContentType");
    if (name && type && normalize_part_name(*name) == key) return std::string(*type);
  }
  size_t dot = part_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view ext = part_name.substr(dot + 1);
  for (const XmlElement& e : types.children) {
    if (e.name != "Default") continue;
    auto extension = attr(e, "Extension");
    auto type = attr(e, "ContentType");
    if (extension && type && core::ascii_iequals(*extension, ext)) return std::string(*type);
  }
  return std::nullopt;
}

// ---- Compound files ---------------------------------------------------------

constexpr uint32_t kFirstMarker = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// Bounds the walks along sector chains, so a chain that loops back on itself still ends.
constexpr size_t kMaxWalkSectors = 1024;

// Does no range check: the caller must know that four bytes lie at this offset. Going through
// unsigned char keeps bytes above 0x7F from being sign-extended.
uint32_t read_le32(std::string_view b, uint64_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(std::string_view b, uint64_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return uint16_t(p[0] | (p[1] << 8));
}

// The three links are indexes into the vector that light_directory returns, and kNoStream means
// there is no such entry.
struct LightEntry {
  std::string name;  // UTF-8
  uint8_t kind = 0;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
};

// Joins surrogate pairs and replaces a lone surrogate. D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600.
std::string utf16le_name(std::string_view b, uint64_t at, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    char32_t u = le16(b, at + 2 * i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t low = le16(b, at + 2 * i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        core::append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    core::append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? core::kReplacementChar : u);
  }
  return out;
}

// The directory entries of a compound file, found by walking the directory
// chain through the FAT for at most 1,024 sectors; none when any sector or
// FAT lookup on the way is out of range.
std::optional<std::vector<LightEntry>> light_directory(std::string_view b) {
  const uint64_t n = b.size();
  // The 72 bytes cover every header field read without its own check, the last being the four
  // bytes at offset 68.
  if (n < 72 || b.substr(0, 8) != std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
    return std::nullopt;
  uint16_t shift = le16(b, 30);
  if (shift != 9 && shift != 12) return std::nullopt;
  const uint64_t size = uint64_t(1) << shift;
  // The header takes the place of one sector, so sector 0 starts at one sector size. With 512-byte
  // sectors it needs a file of at least 1,024 bytes. The 64-bit arithmetic cannot overflow for a
  // 32-bit sector number.
  auto inside = [&](uint64_t sector) { return (sector + 1) * size + size <= n; };
  std::vector<uint32_t> fat_sectors;
  // The header holds the first 109 FAT sector numbers, from offset 76 to 512; further ones are in
  // the DIFAT chain below.
  for (uint64_t i = 0; i < 109; ++i) {
    uint64_t at = 76 + 4 * i;
    if (at + 4 > n) break;
    uint32_t v = read_le32(b, at);
    if (v < kFirstMarker) fat_sectors.push_back(v);
  }
  uint32_t difat = read_le32(b, 68);
  for (size_t visited = 0; difat < kFirstMarker && visited < kMaxWalkSectors; ++visited) {
    if (!inside(difat)) return std::nullopt;
    uint64_t base = (uint64_t(difat) + 1) * size;
    // The last four bytes of a DIFAT sector link to the next one, so a 512-byte sector lists 127
    // FAT sectors, not 128.
    for (uint64_t k = 0; k + 1 < size / 4; ++k) {
      uint32_t v = read_le32(b, base + 4 * k);
      if (v < kFirstMarker) fat_sectors.push_back(v);
    }
    difat = read_le32(b, base + size - 4);
  }
  const uint64_t per_fat = size / 4;
  std::vector<LightEntry> entries;
  uint32_t sector = read_le32(b, 48);
  // Reaching the sector limit is no failure: the entries gathered so far are returned.
  for (size_t visited = 0; visited < kMaxWalkSectors; ++visited) {
    if (sector == kEndOfChain) break;
    if (sector >= kFirstMarker || !inside(sector)) return std::nullopt;
    uint64_t base = (uint64_t(sector) + 1) * size;
    for (uint64_t e = 0; e < size / 128; ++e) {
      uint64_t at = base + 128 * e;
      LightEntry entry;
      uint16_t length = le16(b, at + 64);
      // The length counts bytes and includes the closing NUL unit: "Book" has length 10, which
      // gives four units. Any length outside 2 to 64 leaves the name empty.
      if (length >= 2 && length <= 64) entry.name = utf16le_name(b, at, (length - 2) / 2);
      entry.kind = static_cast<uint8_t>(b[at + 66]);
      entry.left = read_le32(b, at + 68);
      entry.right = read_le32(b, at + 72);
      entry.child = read_le32(b, at + 76);
      entries.push_back(std::move(entry));
    }
    // Each FAT sector holds the links of per_fat sectors. With 128 links in each, sector 300 is in
    // the third FAT sector (index 2), at entry 44, byte 176.
    uint64_t fat_index = sector / per_fat;
    if (fat_index >= fat_sectors.size() || !inside(fat_sectors[fat_index])) return std::nullopt;
    sector = read_le32(b, (uint64_t(fat_sectors[fat_index]) + 1) * size + 4 * (sector % per_fat));
  }
  return entries;
}

bool name_is(const std::string& name, std::string_view wanted) {
  return name.size() == wanted.size() && core::ascii_iequals(name, wanted);
}

// Each character is followed by a zero byte, as ASCII looks in little-endian UTF-16. The match may
// lie anywhere in the file, at odd offsets too.
bool holds_utf16(std::string_view b, std::string_view ascii) {
  std::string pattern;
  for (char c : ascii) {
    pattern.push_back(c);
    pattern.push_back('\0');
  }
  return b.find(pattern) != std::string_view::npos;
}

// A stream of that name among the children of the root storage.
bool root_has_stream(const std::vector<LightEntry>& entries, std::string_view wanted) {
  if (entries.empty()) return false;
  // Entry 0 is the root storage, and its child is the top of a tree of siblings. The walk follows
  // left and right links but never the child of a sibling, so streams in nested storages are not
  // found.
  std::vector<uint32_t> stack{entries[0].child};
  size_t visits = 0;
  while (!stack.empty()) {
    uint32_t id = stack.back();
    if (id == kNoStream) {
      stack.pop_back();
      continue;
    }
    if (++visits > entries.size()) return false;  // the sibling tree loops
    if (id >= entries.size()) {
      stack.pop_back();
      continue;
    }
    const LightEntry& e = entries[id];
    // Kind 2 is a stream; a storage of the same name does not count.
    if (e.kind == 2 && name_is(e.name, wanted)) return true;
    // The top slot is reused for the left link and the right one goes above it, so the right side
    // is walked first.
    stack.back() = e.left;
    stack.push_back(e.right);
  }
  return false;
}

}  // namespace

bool is_ods_package(std::string_view bytes) {
  auto package = open_package(bytes);
  if (!package) return false;
  auto mimetype = read_part_bytes(*package, "mimetype", kSmallPart);
  // The whole content must match; even a trailing line break makes the answer no.
  return mimetype && mimetype->has_value() && **mimetype == kOdsMimetype;
}

bool is_xlsb_package(std::string_view bytes) {
  auto package = open_package(bytes);
  if (!package) return false;
  auto types = read_part_xml(*package, "[Content_Types].xml");
  if (!types || !types->has_value()) return false;
  auto rels = read_relationships(*package, "");
  if (!rels) return false;
  const Relationship* office = nullptr;
  for (const Relationship& r : *rels) {
    if (r.type != "officeDocument") continue;
    // The loop goes on after the first match to notice a second one. The answer is then no, and
    // sniff_file_format falls back to Xlsx.
    if (office) return false;  // more than one office document
    office = &r;
  }
  if (!office || office->external) return false;
  auto type = content_type_of(**types, office->target);
  return type && *type == kXlsbMainContentType;
}

bool is_encrypted_ooxml(std::string_view bytes) {
  // Once the directory can be read its answer is final. The byte search below serves only files
  // whose directory cannot be walked.
  if (auto entries = light_directory(bytes)) {
    for (const LightEntry& e : *entries) {
      if (name_is(e.name, "EncryptionInfo") || name_is(e.name, "EncryptedPackage")) return true;
    }
    return false;
  }
  return holds_utf16(bytes, "EncryptedPackage") || holds_utf16(bytes, "EncryptionInfo");
}

bool is_xls_compound_file(std::string_view bytes) {
  // The 34 bytes cover the two-byte field at offset 32.
  if (bytes.size() < 34 || le16(bytes, 32) != 6) return false;  // mini sectors are always 64 bytes
  auto entries = light_directory(bytes);
  if (!entries) return false;
  return root_has_stream(*entries, "Workbook") || root_has_stream(*entries, "Book");
}

}  // namespace package
