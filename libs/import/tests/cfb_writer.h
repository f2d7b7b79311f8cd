/*
 * Lays out a compound file in memory from named streams. write_cfb() first sorts streams into mini
 * and regular ones, then sizes the FAT, hands out sectors in a fixed order, and at last writes the
 * header, tables, directory and data into one zeroed buffer. CfbLayout carries the bytes with the
 * positions chosen, and put16() and put32() let a test overwrite fields at those positions.
 */
#pragma once

// A small compound-file writer for tests: the root's streams, sectors laid
// out as FAT, directory, mini FAT, mini stream, then each large stream.
// The layout is returned so that tests can damage chosen places.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imports::testing {

struct CfbStreamSpec {
  std::string name;  // ASCII
  std::string data;
};

struct CfbLayout {
  std::string bytes;
  uint32_t sector_size = 512;
  uint32_t directory_sector = 0;
  std::vector<uint32_t> stream_start;  // per stream: first sector, or first mini sector
  // Works as one flat array because the FAT takes the first sectors of the file, one after
  // another, starting at sector 0.
  uint64_t fat_offset(uint32_t sector) const { return sector_size + 4ull * sector; }
  // The header fills a whole sector's space before sector 0, hence the + 1: with 512-byte sectors,
  // sector 0 starts at 512 and sector 4 at 2560.
  uint64_t sector_offset(uint32_t sector) const { return uint64_t(sector + 1) * sector_size; }
  uint64_t entry_offset(uint32_t entry) const { return sector_offset(directory_sector) + 128ull * entry; }
};

// Copies the host's byte order, so the result is little-endian only on a little-endian host. The
// target bytes must already exist; the string is not grown.
inline void put32(std::string& b, uint64_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
inline void put16(std::string& b, uint64_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

inline CfbLayout write_cfb(const std::vector<CfbStreamSpec>& streams, uint32_t cutoff = 4096,
                           uint16_t shift = 9) {
  constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatMark = 0xFFFFFFFD;
  CfbLayout out;
  const uint32_t ss = 1u << shift;
  out.sector_size = ss;
  auto sectors_for = [&](uint64_t n) { return uint32_t((n + ss - 1) / ss); };

  std::string mini_stream;
  std::vector<uint32_t> mini_fat;
  std::vector<bool> is_mini;
  for (const CfbStreamSpec& s : streams) {
    // A stream of exactly the cutoff size goes to regular sectors. An empty one is not mini either
    // and ends up with no sectors at all.
    const bool mini = !s.data.empty() && s.data.size() < cutoff;
    is_mini.push_back(mini);
    if (!mini) continue;
    const uint32_t first = uint32_t(mini_stream.size() / 64);
    const uint32_t count = uint32_t((s.data.size() + 63) / 64);
    // Mini sectors of a stream are consecutive. A 200-byte stream placed first takes four, with
    // the entries 1, 2, 3 and the end mark.
    for (uint32_t i = 0; i < count; ++i) mini_fat.push_back(i + 1 == count ? kEnd : first + i + 1);
    mini_stream += s.data;
    // The outer % 64 keeps a stream that already fills its last mini sector from getting 64 bytes
    // more.
    mini_stream.resize(mini_stream.size() + (64 - mini_stream.size() % 64) % 64, '\0');
  }
  const uint32_t dir_sectors = sectors_for(128ull * (streams.size() + 1));
  const uint32_t minifat_sectors = sectors_for(4ull * mini_fat.size());
  const uint32_t ministream_sectors = sectors_for(mini_stream.size());
  uint32_t big_sectors = 0;
  for (size_t i = 0; i < streams.size(); ++i)
    if (!is_mini[i]) big_sectors += sectors_for(streams[i].data.size());
  const uint32_t others = dir_sectors + minifat_sectors + ministream_sectors + big_sectors;
  // The FAT must have entries for its own sectors too, so its size is found by trying. With
  // 512-byte sectors one FAT sector holds 128 entries: 127 other sectors fit with one, 128 need a
  // second.
  uint32_t fat_sectors = 1;
  while (uint64_t(fat_sectors) * (ss / 4) < others + fat_sectors) ++fat_sectors;

  std::vector<uint32_t> fat(size_t(fat_sectors) * (ss / 4), kFree);
  uint32_t next = 0;
  for (uint32_t i = 0; i < fat_sectors; ++i) fat[next++] = kFatMark;
  // Takes the next `count` sectors in a row and links them. A count of 0 takes nothing and gives
  // the end mark as the start.
  auto chain = [&](uint32_t count) {
    const uint32_t first = count ? next : kEnd;
    for (uint32_t i = 0; i < count; ++i, ++next) fat[next] = i + 1 == count ? kEnd : next + 1;
    return first;
  };
  // The order of these calls is the order of the parts in the file, and the regular streams must
  // follow them.
  out.directory_sector = chain(dir_sectors);
  const uint32_t minifat_start = chain(minifat_sectors);
  const uint32_t ministream_start = chain(ministream_sectors);
  uint32_t mini_at = 0;
  for (size_t i = 0; i < streams.size(); ++i) {
    if (is_mini[i]) {
      // Repeats the packing of the first loop, so both must round up to 64 bytes in the same way.
      out.stream_start.push_back(mini_at);
      mini_at += uint32_t((streams[i].data.size() + 63) / 64);
    } else {
      out.stream_start.push_back(chain(sectors_for(streams[i].data.size())));
    }
  }

  std::string& b = out.bytes;
  b.assign(size_t(next + 1) * ss, '\0');
  std::memcpy(b.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  put16(b, 24, 0x3E);
  put16(b, 26, shift == 12 ? 4 : 3);
  put16(b, 28, 0xFFFE);
  put16(b, 30, shift);
  put16(b, 32, 6);
  put32(b, 44, fat_sectors);
  put32(b, 48, out.directory_sector);
  put32(b, 56, cutoff);
  put32(b, 60, minifat_sectors ? minifat_start : kEnd);
  put32(b, 64, minifat_sectors);
  put32(b, 68, kEnd);
  // FAT sector i is sector i, so the slot holds its own index. No DIFAT sectors are written, which
  // limits the FAT to these 109 slots.
  for (uint32_t i = 0; i < 109; ++i) put32(b, 76 + 4 * i, i < fat_sectors ? i : kFree);
  for (size_t i = 0; i < fat.size(); ++i) put32(b, out.fat_offset(0) + 4 * i, fat[i]);

  auto write_entry = [&](uint32_t index, const std::string& name, uint8_t kind, uint32_t start, uint64_t size,
                         uint32_t child, uint32_t right) {
    const uint64_t at = out.entry_offset(index);
    for (size_t k = 0; k < name.size(); ++k) b[at + 2 * k] = name[k];
    // The length is in bytes and counts the closing null: "Root Entry" gives 2 * 10 + 2 = 22. The
    // high byte of each character and the null itself are zeros left from the buffer's fill.
    put16(b, at + 64, uint16_t(2 * name.size() + 2));
    b[at + 66] = char(kind);
    put32(b, at + 68, kFree);
    put32(b, at + 72, right);
    put32(b, at + 76, child);
    put32(b, at + 116, start);
    put32(b, at + 120, uint32_t(size));
    if (shift == 12) put32(b, at + 124, uint32_t(size >> 32));
  };
  write_entry(0, "Root Entry", 5, mini_stream.empty() ? kEnd : ministream_start, mini_stream.size(),
              streams.empty() ? kFree : 1, kFree);
  // Entry 0 is the root, so stream i is entry i + 1. The siblings form a plain list through their
  // right links, starting at the root's child, entry 1.
  for (size_t i = 0; i < streams.size(); ++i) {
    write_entry(uint32_t(i + 1), streams[i].name, 2, streams[i].data.empty() ? kEnd : out.stream_start[i],
                streams[i].data.size(), kFree, i + 1 < streams.size() ? uint32_t(i + 2) : kFree);
  }
  // A directory sector of 512 bytes has four entries. With two streams, entry 3 is left over and
  // gets empty links, since a zero would point at the root.
  for (uint32_t i = uint32_t(streams.size() + 1); i < dir_sectors * ss / 128; ++i) {
    const uint64_t at = out.entry_offset(i);
    put32(b, at + 68, kFree);
    put32(b, at + 72, kFree);
    put32(b, at + 76, kFree);
  }
  for (size_t i = 0; i < mini_fat.size(); ++i)
    put32(b, out.sector_offset(minifat_start) + 4 * i, mini_fat[i]);
  if (!mini_stream.empty())
    std::memcpy(b.data() + out.sector_offset(ministream_start), mini_stream.data(), mini_stream.size());
  for (size_t i = 0; i < streams.size(); ++i) {
    if (is_mini[i] || streams[i].data.empty()) continue;
    std::memcpy(b.data() + out.sector_offset(out.stream_start[i]), streams[i].data.data(),
                streams[i].data.size());
  }
  return out;
}

}  // namespace imports::testing
