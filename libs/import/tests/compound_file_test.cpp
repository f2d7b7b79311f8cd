/*
 * Checks open_cfb() and read_cfb_stream() on files made by write_cfb(), both whole and damaged.
 * The damage tests overwrite single fields at positions taken from the returned CfbLayout, so they
 * depend on the writer's sector order. stream_or_error() turns the outcome into one string whose
 * prefix tells whether opening or reading failed. One last test calls the reader directly, to have
 * a chain that ends early accepted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "import/cfb/compound_file.h"
#include "import/tests/cfb_writer.h"

namespace imports {
namespace {

using testing::CfbLayout;
using testing::put16;
using testing::put32;
using testing::write_cfb;

std::string pattern(size_t size, char seed) {
  std::string s(size, '\0');
  // i * 7 alone repeats every 256 bytes and would make all 512-byte sectors alike. Adding i / 251
  // shifts the pattern along, so sectors read in the wrong order give other data.
  for (size_t i = 0; i < size; ++i) s[i] = char(seed + i * 7 + i / 251);
  return s;
}

// "data" when the stream equals `expected_data`, else what went wrong.
std::string stream_or_error(std::string_view bytes, std::string_view name,
                            std::string_view expected_data = {}) {
  // An empty stream equals the default expected data and gives "data", while a missing one gives
  // "none".
  core::Result<CompoundFile> file = open_cfb(bytes);
  if (!file) return "open: " + file.error();
  core::Result<std::optional<std::string>> stream = read_cfb_stream(*file, name);
  if (!stream) return "read: " + stream.error();
  if (!stream->has_value()) return "none";
  return **stream == expected_data ? "data" : "other data";
}

TEST(CompoundFile, ReadsRegularAndMiniStreams) {
  // The sizes lie around the cutoff of 4096: 5000 and 4096 bytes go to regular sectors, 4095 and 3
  // to the mini stream. Each is read back with both 512-byte and 4096-byte sectors.
  const std::string big = pattern(5000, 'a');
  const std::string at_cutoff = pattern(4096, 'b');
  const std::string below_cutoff = pattern(4095, 'c');
  const std::string tiny = pattern(3, 'd');
  for (const uint16_t shift : {uint16_t(9), uint16_t(12)}) {
    const CfbLayout f = write_cfb(
        {{"Workbook", big}, {"AtCutoff", at_cutoff}, {"Below", below_cutoff}, {"Tiny", tiny}, {"Empty", ""}},
        4096, shift);
    core::Result<CompoundFile> file = open_cfb(f.bytes);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->sector_size, 1u << shift);
    EXPECT_EQ(stream_or_error(f.bytes, "workbook", big), "data") << "names match with ASCII case folded";
    EXPECT_EQ(stream_or_error(f.bytes, "AtCutoff", at_cutoff), "data");
    EXPECT_EQ(stream_or_error(f.bytes, "Below", below_cutoff), "data");
    EXPECT_EQ(stream_or_error(f.bytes, "Tiny", tiny), "data");
    EXPECT_EQ(stream_or_error(f.bytes, "Empty", ""), "data");
    EXPECT_EQ(stream_or_error(f.bytes, "Missing"), "none");
    // A name that is only the beginning of a stored one must not match.
    EXPECT_EQ(stream_or_error(f.bytes, "Workboo"), "none");
    EXPECT_TRUE(has_cfb_stream(*file, "TINY"));
  }
}

TEST(CompoundFile, SizeHighWordCountsFromVersionFour) {
  CfbLayout v3 = write_cfb({{"S", pattern(5000, 'x')}});
  // Offset 124 of a directory entry is the upper half of the stream size. Entry 1 is the first
  // stream, as entry 0 is the root.
  put32(v3.bytes, v3.entry_offset(1) + 124, 1);  // ignored in version 3
  EXPECT_EQ(stream_or_error(v3.bytes, "S", pattern(5000, 'x')), "data");

  CfbLayout v4 = write_cfb({{"S", pattern(5000, 'x')}}, 4096, 12);
  put32(v4.bytes, v4.entry_offset(1) + 124, 1);  // now 4 GiB + 5000
  EXPECT_EQ(stream_or_error(v4.bytes, "S"), "read: the workbook stream is larger than 1 GiB");
}

TEST(CompoundFile, DamageGivesItsMessage) {
  const std::string data = pattern(2000, 's');  // four 512-byte sectors
  struct Case {
    const char* name;
    std::function<void(CfbLayout&)> damage;
    std::string result;
  };
  const Case cases[] = {
      {"no signature", [](CfbLayout& f) { f.bytes[0] = 'X'; },
       "open: damaged compound file: missing signature"},
      {"header cut at 20 bytes", [](CfbLayout& f) { f.bytes.resize(20); },
       "open: damaged compound file: truncated header"},
      {"sector shift 10", [](CfbLayout& f) { put16(f.bytes, 30, 10); },
       "open: damaged compound file: unsupported sector size"},
      {"mini sector shift 7", [](CfbLayout& f) { put16(f.bytes, 32, 7); },
       "open: damaged compound file: unsupported mini sector size"},
      {"header cut at 60 bytes", [](CfbLayout& f) { f.bytes.resize(60); },
       "open: damaged compound file: truncated header"},
      {"DIFAT sector past the end", [](CfbLayout& f) { put32(f.bytes, 68, 500); },
       "open: damaged compound file: DIFAT sector out of range"},
      {"DIFAT sector pointing at itself",
       [](CfbLayout& f) {
         // Sector 2 of the stream becomes a DIFAT sector whose next is itself.
         put32(f.bytes, 68, f.stream_start[0]);
         // The last four bytes of a 512-byte DIFAT sector give the next one. The 127 words before
         // them are still stream data, yet the loop is what must be reported.
         put32(f.bytes, f.sector_offset(f.stream_start[0]) + 508, f.stream_start[0]);
       },
       "open: damaged compound file: DIFAT chain loops"},
      {"FAT sector past the end", [](CfbLayout& f) { put32(f.bytes, 76, 77); },
       "open: damaged compound file: FAT sector out of range"},
      {"more FAT sectors than sectors",
       [](CfbLayout& f) {
         // Sector 1 exists, so no slot is out of range. The 109 slots in use are simply more than
         // the eight sectors of this file.
         for (uint32_t i = 1; i < 109; ++i) put32(f.bytes, 76 + 4 * i, 1);
       },
       "open: damaged compound file: more FAT sectors than the file holds"},
      {"root entry of the wrong kind", [](CfbLayout& f) { f.bytes[f.entry_offset(0) + 66] = 1; },
       "open: damaged compound file: missing root entry"},
      {"stream chain loops back",
       [](CfbLayout& f) { put32(f.bytes, f.fat_offset(f.stream_start[0] + 2), f.stream_start[0]); },
       "read: damaged compound file: sector chain loops"},
      {"stream chain with a marker",
       [](CfbLayout& f) { put32(f.bytes, f.fat_offset(f.stream_start[0] + 1), 0xFFFFFFFD); },
       "read: damaged compound file: broken sector chain"},
      {"stream chain past the FAT",
       [](CfbLayout& f) { put32(f.bytes, f.fat_offset(f.stream_start[0] + 1), 100000); },
       "read: damaged compound file: sector missing from the FAT"},
      {"chain ends early",
       [](CfbLayout& f) { put32(f.bytes, f.fat_offset(f.stream_start[0] + 1), 0xFFFFFFFE); },
       "read: damaged compound file: a stream is shorter than its declared size (the file may be truncated)"},
      {"sibling ids form a cycle", [](CfbLayout& f) { put32(f.bytes, f.entry_offset(1) + 72, 1); },
       "read: damaged compound file: directory tree loops"},
  };
  for (const Case& c : cases) {
    // The cutoff of 1000 sends "S" to regular sectors and "T" to the mini stream. That gives
    // sector 0 for the FAT, 1 for the directory, 2 for the mini FAT, 3 for the mini stream and 4
    // to 7 for "S". A fresh file is made for each case, so damage does not add up.
    CfbLayout f = write_cfb({{"S", data}, {"T", "small"}}, 1000);
    c.damage(f);
    // A missing name makes the lookup walk the whole sibling tree.
    const bool whole_tree = c.result.find("directory") != std::string::npos;
    // "S" is entry 1, the first one below the root, so looking for it could succeed before the
    // cycle is met.
    EXPECT_EQ(stream_or_error(f.bytes, whole_tree ? "Other" : "S"), c.result) << c.name;
  }
}

TEST(CompoundFile, TruncatedFile) {
  const std::string data = pattern(2000, 's');  // ends 464 bytes into its fourth sector
  CfbLayout f = write_cfb({{"S", data}}, 1000);
  // "S" is laid out last, so cutting the file's end touches nothing but its sectors. This is where
  // the fourth one starts; it holds 2000 - 3 * 512 = 464 bytes of data, and a cut at 470 removes
  // padding only.
  const uint64_t last = f.sector_offset(f.stream_start[0] + 3);
  // Cut after the stream's last byte: still whole.
  EXPECT_EQ(stream_or_error(f.bytes.substr(0, last + 470), "S", data), "data");
  // Cut inside it, the cut sector ending the chain.
  EXPECT_EQ(
      stream_or_error(f.bytes.substr(0, last + 20), "S"),
      "read: damaged compound file: a stream is shorter than its declared size (the file may be truncated)");
  // Cut inside an earlier sector: the chain goes on past the cut.
  EXPECT_EQ(stream_or_error(f.bytes.substr(0, last - 100), "S"),
            "read: damaged compound file: sector out of range (the file may be truncated)");
}

TEST(CompoundFile, MiniStreamDamage) {
  CfbLayout f = write_cfb({{"T", pattern(200, 't')}});
  // Offset 60 of the header is the first sector of the mini FAT. The sector count at 64 is left as
  // it was.
  put32(f.bytes, 60, 0xFFFFFFFE);  // no mini FAT
  EXPECT_EQ(stream_or_error(f.bytes, "T"),
            "read: damaged compound file: mini sector missing from the mini FAT");

  CfbLayout loop = write_cfb({{"T", pattern(200, 't')}});
  // Mini sector 1 points back to 0.
  uint32_t minifat_sector = 0;
  std::memcpy(&minifat_sector, loop.bytes.data() + 60, 4);
  // Each entry has four bytes, so + 4 is the entry of mini sector 1. The 200 bytes need four mini
  // sectors, which makes the reader follow the link.
  put32(loop.bytes, loop.sector_offset(minifat_sector) + 4, 0);
  EXPECT_EQ(stream_or_error(loop.bytes, "T"), "read: damaged compound file: mini sector chain loops");
}

TEST(CompoundFile, AShortChainCanBeAccepted) {
  CfbLayout f = write_cfb({{"S", pattern(2000, 's')}}, 1000);
  // The chain now ends after its second sector. That leaves 2 * 512 = 1024 of the 2000 bytes,
  // which are returned unpadded.
  put32(f.bytes, f.fat_offset(f.stream_start[0] + 1), 0xFFFFFFFE);
  core::Result<CompoundFile> file = open_cfb(f.bytes);
  ASSERT_TRUE(file);
  core::Result<std::optional<std::string>> read = read_cfb_stream(*file, "S", ShortChain::Accept);
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(**read == pattern(2000, 's').substr(0, 1024));
}

}  // namespace
}  // namespace imports
