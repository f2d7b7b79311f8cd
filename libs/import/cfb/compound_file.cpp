/*
 * Opens OLE compound files and extracts streams by name. open_cfb validates the header, collects
 * the FAT sector numbers, loads the FAT and then follows it to the directory and the mini FAT; the
 * order matters because read_sector_chain needs the finished FAT. read_cfb_stream looks up the
 * directory entry and reads its data through the FAT or, for small streams, the mini FAT. Both
 * kinds of chain share one walker, which turns loops and bad sector numbers into failures.
 */
#include "import/cfb/compound_file.h"

#include <algorithm>
#include <cstring>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "package/cfb_collectors.h"

namespace imports {

namespace {

constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Upper bound on the DIFAT sectors followed, however large the file is.
constexpr uint64_t kMaxDifatSectors = 65'536;
constexpr size_t kEntrySize = 128;
// Matches the one mini sector shift open_cfb accepts, 6.
constexpr uint64_t kMiniSectorSize = 64;

// Neither reader checks bounds; callers do so first.
uint16_t le16(std::string_view b, uint64_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
uint32_t le32(std::string_view b, uint64_t at) {
  uint32_t v;
  // Copied rather than cast, since the offset may be unaligned.
  std::memcpy(&v, b.data() + at, 4);
  return v;  // the build targets little-endian machines
}

core::Failure damaged(std::string_view detail) {
  return core::fail("damaged compound file: " + std::string(detail));
}

std::string entry_name(std::string_view entry) {
  // The field at 64 holds the name's length in bytes including the terminating zero, and the name
  // has room for 64. "Workbook" is stored as 18, giving (18 - 2) / 2 = 8 units.
  const uint16_t length = std::min<uint16_t>(le16(entry, 64), 64);
  if (length < 2) return {};
  const std::vector<uint16_t> units = package::cfb_entry_name(entry, 0, (length - 2) / 2);
  std::string name;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    // Joins a surrogate pair: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired
    // half turns into the replacement character, as UTF-8 cannot hold it.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      core::append_utf8(name, char32_t(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else {
      core::append_utf8(name, (u >= 0xD800 && u <= 0xDFFF) ? core::kReplacementChar : char32_t(u));
    }
  }
  return name;
}

// The failure messages of one kind of chain, so that walk_chain can serve both.
struct ChainTexts {
  const char* out_of_range;
  const char* broken;
  const char* missing;
  const char* loops;
};

constexpr ChainTexts kSectorTexts{
    "damaged compound file: sector out of range (the file may be truncated)",
    "damaged compound file: broken sector chain",
    "damaged compound file: sector missing from the FAT",
    "damaged compound file: sector chain loops",
};
constexpr ChainTexts kMiniTexts{
    "damaged compound file: mini sector out of range",
    "damaged compound file: broken mini sector chain",
    "damaged compound file: mini sector missing from the mini FAT",
    "damaged compound file: mini sector chain loops",
};

// One chain walk over `table`, sector n at byte base + n × size of `area`.
core::Result<std::string> walk_chain(std::string_view area, uint64_t base, uint64_t size,
                                     const std::vector<uint32_t>& table, uint32_t start, uint64_t limit,
                                     const ChainTexts& texts) {
  // Appends whole sectors until the chain ends or limit is reached, so the result may overshoot: a
  // limit of 100 with 64-byte sectors gives 128 bytes. It may also be shorter than limit if the
  // chain ends early. Callers have to handle both.
  std::string out;
  if (start == kCfbEndOfChain) return out;
  std::vector<bool> visited(table.size(), false);
  bool cut_short = false;
  for (uint32_t sector = start;;) {
    // Tested before the checks below, so damage in the chain past the wanted bytes does not
    // matter.
    if (out.size() >= limit) return out;
    // A sector cut off by the end of the area is accepted as the last one, but not if more bytes
    // are still needed from the chain.
    if (cut_short) return core::fail(texts.out_of_range);
    if (sector >= kCfbFirstMarker) return core::fail(texts.broken);
    if (sector >= table.size()) return core::fail(texts.missing);
    // A sector seen twice means a loop, which would otherwise repeat data until limit.
    if (visited[sector]) return core::fail(texts.loops);
    visited[sector] = true;
    const uint64_t at = base + uint64_t(sector) * size;
    if (at > area.size() || (at == area.size() && size > 0)) return core::fail(texts.out_of_range);
    const uint64_t take = std::min<uint64_t>(size, area.size() - at);
    cut_short = take < size;
    out.append(area.data() + at, take);
    sector = table[sector];
    if (sector == kCfbEndOfChain) return out;
  }
}

}  // namespace

core::Result<std::string> read_sector_chain(const CompoundFile& file, uint32_t start, uint64_t limit) {
  // The header takes up the space of one sector, so sector 0 starts at sector_size.
  return walk_chain(file.bytes, file.sector_size, file.sector_size, file.fat, start,
                    std::min(limit, kCfbStreamCap), kSectorTexts);
}

core::Result<std::string> read_mini_chain(const CompoundFile& file, std::string_view mini_stream,
                                          uint32_t start, uint64_t limit) {
  // The mini stream has no header, so mini sector 0 starts at byte 0.
  return walk_chain(mini_stream, 0, kMiniSectorSize, file.mini_fat, start, limit, kMiniTexts);
}

core::Result<CompoundFile> open_cfb(std::string_view bytes) {
  if (bytes.size() < 8 || bytes.substr(0, 8) != kSignature) return damaged("missing signature");
  if (bytes.size() < 32) return damaged("truncated header");
  const uint16_t shift = le16(bytes, 30);
  // Sectors of 512 or 4096 bytes.
  if (shift != 9 && shift != 12) return damaged("unsupported sector size");
  if (bytes.size() < 34) return damaged("truncated header");
  if (le16(bytes, 32) != 6) return damaged("unsupported mini sector size");
  CompoundFile file;
  file.bytes = bytes;
  file.sector_size = uint32_t(1) << shift;
  const uint64_t size = file.sector_size;
  // The header has room for the first 109 FAT sector numbers; the DIFAT chain below supplies the
  // rest.
  std::vector<uint32_t> fat_sectors = package::cfb_header_difat(bytes, 0, 109);
  if (bytes.size() < 72) return damaged("truncated header");
  // Leaves out the header's sector and a partial one at the end: 5120 bytes with 512-byte sectors
  // give 9. The test keeps the subtraction from wrapping on tiny files.
  const uint64_t sectors_in_file = bytes.size() < size ? 0 : bytes.size() / size - 1;
  // Up to major version 3 the upper half of a stream size is not reliable, so it is read just for
  // later versions.
  const bool wide_sizes = le16(bytes, 26) > 3;
  file.mini_cutoff = le32(bytes, 56);

  // Unlike the data sectors in walk_chain, DIFAT and FAT sectors must be present in full.
  auto inside = [&](uint64_t sector) { return (sector + 1) * size + size <= bytes.size(); };
  const uint64_t max_difat = std::min(sectors_in_file, kMaxDifatSectors);
  uint64_t difat_visits = 0;
  for (uint32_t difat = le32(bytes, 68); difat < kCfbFirstMarker;) {
    // A chain with more steps than the file has sectors must have come back to one of them.
    if (++difat_visits > max_difat) return damaged("DIFAT chain loops");
    if (!inside(difat)) return damaged("DIFAT sector out of range");
    const uint64_t base = (uint64_t(difat) + 1) * size;
    // The last slot links to the next DIFAT sector: of the 128 slots in 512 bytes, 127 are FAT
    // sector numbers.
    for (uint64_t k = 0; k + 1 < size / 4; ++k) {
      const uint32_t v = le32(bytes, base + 4 * k);
      if (v < kCfbFirstMarker) fat_sectors.push_back(v);
    }
    difat = le32(bytes, base + size - 4);
  }
  // Keeps the FAT built below from growing larger than the file itself, even if sector numbers
  // repeat.
  if (fat_sectors.size() > sectors_in_file) return damaged("more FAT sectors than the file holds");

  file.fat.reserve(fat_sectors.size() * (size / 4));
  // Entry n of the joined table names the sector that follows sector n, so the FAT sectors must be
  // loaded in listed order.
  for (const uint32_t sector : fat_sectors) {
    if (!inside(sector)) return damaged("FAT sector out of range");
    const uint64_t base = (uint64_t(sector) + 1) * size;
    for (uint64_t k = 0; k < size / 4; ++k) file.fat.push_back(le32(bytes, base + 4 * k));
  }

  core::Result<std::string> directory = read_sector_chain(file, le32(bytes, 48), kCfbStreamCap);
  if (!directory) return directory.failure();
  const std::string_view dir = *directory;
  file.directory.reserve(dir.size() / kEntrySize);
  // Unused entries are kept too, because left, right and child refer to entries by their position.
  // An incomplete entry at the end is ignored.
  for (size_t at = 0; at + kEntrySize <= dir.size(); at += kEntrySize) {
    const std::string_view raw = dir.substr(at, kEntrySize);
    CfbEntry entry;
    entry.name = entry_name(raw);
    entry.kind = uint8_t(raw[66]);
    entry.left = le32(raw, 68);
    entry.right = le32(raw, 72);
    entry.child = le32(raw, 76);
    entry.start = le32(raw, 116);
    entry.size = le32(raw, 120);
    if (wide_sizes) entry.size |= uint64_t(le32(raw, 124)) << 32;
    file.directory.push_back(std::move(entry));
  }
  // find_cfb_entry and read_cfb_stream rely on entry 0 being the root storage, kind 5.
  if (file.directory.empty() || file.directory[0].kind != 5) return damaged("missing root entry");

  const uint32_t mini_fat_start = le32(bytes, 60);
  // A marker here means there is no mini FAT, and the table stays empty.
  if (mini_fat_start < kCfbFirstMarker) {
    core::Result<std::string> mini = read_sector_chain(file, mini_fat_start, kCfbStreamCap);
    if (!mini) return mini.failure();
    file.mini_fat.reserve(mini->size() / 4);
    for (size_t at = 0; at + 4 <= mini->size(); at += 4) file.mini_fat.push_back(le32(*mini, at));
  }
  return file;
}

core::Result<std::optional<CfbEntry>> find_cfb_entry(const CompoundFile& file, std::string_view name) {
  if (file.directory.empty()) return std::optional<CfbEntry>();
  // Walks the tree of the root's direct children with an explicit stack, so a deep tree cannot
  // exhaust the call stack. The sort order is not used, so a badly ordered tree is still searched
  // in full. The child links of other entries are not followed, so streams inside nested storages
  // are not found.
  std::vector<uint32_t> stack{file.directory[0].child};
  size_t visits = 0;
  while (!stack.empty()) {
    const uint32_t id = stack.back();
    if (id == kCfbNoStream) {
      stack.pop_back();
      continue;
    }
    // In a sound tree each entry is reached at most once, so more visits than entries prove a
    // loop.
    if (++visits > file.directory.size()) return core::fail("damaged compound file: directory tree loops");
    if (id >= file.directory.size()) {
      stack.pop_back();
      continue;
    }
    const CfbEntry& entry = file.directory[id];
    // Kind 2 is a stream; a storage of the same name is passed over.
    if (entry.kind == 2 && entry.name.size() == name.size() && core::ascii_iequals(entry.name, name))
      return std::optional<CfbEntry>(entry);
    // The finished slot is reused for the left subtree and the right one goes on top, so the right
    // side is searched first.
    stack.back() = entry.left;
    stack.push_back(entry.right);
  }
  return std::optional<CfbEntry>();
}

bool has_cfb_stream(const CompoundFile& file, std::string_view name) {
  core::Result<std::optional<CfbEntry>> found = find_cfb_entry(file, name);
  // A directory that cannot be walked counts as not having the stream.
  return found && found->has_value();
}

core::Result<std::optional<std::string>> read_cfb_stream(const CompoundFile& file, std::string_view name,
                                                         ShortChain short_chain) {
  core::Result<std::optional<CfbEntry>> found = find_cfb_entry(file, name);
  if (!found) return found.failure();
  // An absent stream is an empty optional, not a failure; a stream of size 0 gives an empty string
  // without its start sector being looked at.
  if (!found->has_value()) return std::optional<std::string>();
  const CfbEntry& entry = **found;
  if (entry.size > kCfbStreamCap) return core::fail("the workbook stream is larger than 1 GiB");
  if (entry.size == 0) return std::optional<std::string>(std::string());
  core::Result<std::string> bytes = std::string();
  // The size alone decides where the data lies: with a cutoff of 4096, 4095 bytes are in mini
  // sectors and 4096 in ordinary ones.
  if (entry.size < file.mini_cutoff) {
    const CfbEntry& root = file.directory[0];
    // The root entry's own chain holds the mini stream, the container of the mini sectors.
    core::Result<std::string> mini_stream = read_sector_chain(file, root.start, root.size);
    if (!mini_stream) return mini_stream.failure();
    bytes = read_mini_chain(file, *mini_stream, entry.start, entry.size);
  } else {
    bytes = read_sector_chain(file, entry.start, entry.size);
  }
  if (!bytes) return bytes.failure();
  // The chain ended before the declared size. Unless the caller chose Refuse, the bytes found are
  // returned as they are.
  if (bytes->size() < entry.size && short_chain == ShortChain::Refuse)
    return core::fail(
        "damaged compound file: a stream is shorter than its declared size (the file may be truncated)");
  // Drops the rest of the last sector: a 100-byte stream arrives as two mini sectors, 128 bytes.
  if (bytes->size() > entry.size) bytes->resize(entry.size);
  return std::optional<std::string>(std::move(bytes).value());
}

}  // namespace imports
