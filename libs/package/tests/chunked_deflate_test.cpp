/*
 * Checks that deflate data made in chunks inflates to its input and does not depend on the thread
 * count, on who drives the compression, or on the run. The helpers make repeatable inputs and
 * inflate with libdeflate, which serves as an independent judge. Later tests go through ZipWriter,
 * ZipReader and PartDeflater, comparing their output with deflate_in_chunks. The last one changes
 * the compression level for a single thread and checks that the change ends with its scope.
 */
#include "package/zip/chunked_deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "package/zip/zip_reader.h"
#include "package/zip/zip_writer.h"

namespace chunked_deflate_test {

// The buffer has one byte more than expected, so a stream that yields one byte too many shows up
// as a longer string. A stream that yields still more does not fit and returns the marker text.
std::string inflated(const std::string& stream, size_t size) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::string out(size + 1, '\0');
  size_t produced = 0;
  const libdeflate_result r =
      libdeflate_deflate_decompress(d, stream.data(), stream.size(), out.data(), out.size(), &produced);
  libdeflate_free_decompressor(d);
  if (r != LIBDEFLATE_SUCCESS) return "<does not inflate>";
  out.resize(produced);
  return out;
}

// The values vary but are the same in each run: row 1 holds 7919 % 1000 = 919 and row 2 holds 838.
std::string xml_rows(size_t rows) {
  std::string s;
  for (size_t r = 1; r <= rows; ++r)
    s += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
         std::to_string(r * 7919 % 1000) + "</v></c></row>";
  return s;
}

// A fixed seed makes the same bytes in each run, as the standard defines the output of mt19937.
std::string random_bytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

// Inputs that make each kind of block: dynamic Huffman (text), stored
// (random bytes), fixed Huffman (short pieces), and a mix in one stream.
std::vector<std::pair<std::string, std::string>> inputs() {
  return {
      {"empty", ""},
      {"one byte", "x"},
      {"rows", xml_rows(20'000)},
      {"random", random_bytes(300'000, 7)},
      {"zeros", std::string(500'000, '\0')},
      {"mixed", xml_rows(3'000) + random_bytes(70'000, 9) + xml_rows(2'000) + std::string(40'000, 'a')},
  };
}

TEST(ChunkedDeflate, ChunksMakeOneStreamOfTheDataWhateverTheThreads) {
  for (const auto& [what, data] : inputs()) {
    // The largest chunk, 1 MiB, exceeds every input, so that round covers data that fits in a
    // single chunk.
    for (size_t chunk : {size_t(1), size_t(97), size_t(4096), size_t(65536), size_t(1) << 20}) {
      // One-byte chunks would mean hundreds of thousands of blocks for the large inputs, so only
      // the empty and the one-byte input go through that round.
      if (chunk == 1 && data.size() > 5000) continue;
      std::string one, several = "kept";
      ASSERT_TRUE(package::deflate_in_chunks(data, 6, one, chunk, 1)) << what << " chunk " << chunk;
      ASSERT_TRUE(package::deflate_in_chunks(data, 6, several, chunk, 3)) << what << " chunk " << chunk;
      EXPECT_EQ(inflated(one, data.size()), data) << what << " chunk " << chunk;
      EXPECT_EQ("kept" + one, several) << what << " chunk " << chunk;  // byte-stable, appended
    }
  }
}

TEST(ChunkedDeflate, OneChunkIsTheWholeCompression) {
  const std::string data = xml_rows(5'000);
  libdeflate_compressor* c = libdeflate_alloc_compressor(6);
  // The bound is large enough for any result at this length; the string is then cut to the bytes
  // really produced.
  std::string whole(libdeflate_deflate_compress_bound(c, data.size()), '\0');
  whole.resize(libdeflate_deflate_compress(c, data.data(), data.size(), whole.data(), whole.size()));
  libdeflate_free_compressor(c);
  std::string chunked;
  // A chunk size above the data size forces a single chunk, which must equal a plain libdeflate
  // call at the same level, even with four threads allowed.
  ASSERT_TRUE(package::deflate_in_chunks(data, 6, chunked, data.size() + 1, 4));
  EXPECT_EQ(chunked, whole);
}

TEST(ChunkedDeflate, EndsOfAStreamThatDoesNotDecodeAreNotFound) {
  const std::string data = xml_rows(2'000);
  std::string stream;
  ASSERT_TRUE(package::deflate_in_chunks(data, 6, stream, data.size() + 1, 1));
  package::DeflateEnds ends;
  ASSERT_TRUE(package::find_deflate_ends(stream, ends));
  // The end is given in bits and a stream fills whole bytes, so it is rounded up: bit 17 would
  // mean 3 bytes.
  EXPECT_EQ((ends.end_bit + 7) / 8, stream.size());
  EXPECT_FALSE(package::find_deflate_ends(stream.substr(0, stream.size() / 2), ends));
  EXPECT_FALSE(package::find_deflate_ends("\x07", ends));  // block type 3 does not exist
  // The length is given because the literal contains NUL bytes. The first byte opens a final
  // stored block, LEN is 5, and NLEN is 0 where the complement FFFA belongs.
  EXPECT_FALSE(package::find_deflate_ends(std::string("\x01\x05\x00\x00\x00", 5), ends));  // LEN without NLEN
}

TEST(ChunkedDeflate, ALargeArchiveEntryReadsBackAndIsTheSameEachTime) {
  const std::string data = xml_rows(200'000);  // several chunks
  // Makes sure the data really spans more than two chunks; otherwise the test would pass without
  // reaching the chunked path.
  ASSERT_GT(data.size(), 2 * package::kDeflateChunkBytes);
  auto write = [&] {
    package::ZipWriter zip;
    EXPECT_TRUE(zip.add_entry("xl/worksheets/sheet1.xml", data).ok());
    EXPECT_TRUE(zip.add_entry("small.xml", "<a/>").ok());
    return zip.finish().value();
  };
  const std::string first = write();
  EXPECT_EQ(write(), first);
  auto zip = package::ZipReader::open(first, 10);
  ASSERT_TRUE(zip.ok());
  auto read = zip->read(0, data.size());
  ASSERT_TRUE(read.ok()) << read.error().text;
  EXPECT_EQ(*read, data);
  EXPECT_EQ(*zip->read(1, 100), "<a/>");
}

// A part handed over piece by piece as it is written is stored as the
// chunked stream of the whole, its checksum and size those of the whole;
// a part under two chunks is left whole, and the text is all still there.
TEST(PartDeflater, APartHandedOverAsItGrowsIsTheChunkedStreamOfTheWhole) {
  constexpr size_t kChunk = 4096;
  const std::string rows = xml_rows(3'000);
  // The sizes sit on both sides of the one-chunk and two-chunk borders. 8,191 bytes is the largest
  // size left whole, and 8,192 the smallest that is stored in chunks.
  for (size_t size : {size_t(0), size_t(1), kChunk - 1, kChunk, 2 * kChunk - 1, 2 * kChunk, 2 * kChunk + 1,
                      3 * kChunk, 5 * kChunk + 17, rows.size()}) {
    const std::string data = rows.substr(0, size);
    // Pieces of 1,000 bytes need several rounds to fill a chunk, while 12,293 bytes bring more
    // than three chunks at once.
    for (size_t piece : {size_t(1000), kChunk, 3 * kChunk + 5}) {
      package::PartDeflater deflater(kChunk);
      std::string buffer, kept;
      for (size_t at = 0; at < data.size(); at += piece) {
        buffer += data.substr(at, piece);
        const size_t before = buffer.size();
        // take removes what it consumes from the front of the buffer, so the drop in size is the
        // amount taken and the rest must be the tail of the data.
        deflater.take(buffer);
        kept += std::string(before - buffer.size(), '-');  // what was taken, by length
      }
      EXPECT_EQ(kept.size() + buffer.size(), data.size()) << size << " by " << piece;
      EXPECT_EQ(data.substr(kept.size()), buffer) << size << " by " << piece;
      // Starts as true so that the check below proves finish itself clears it.
      bool failed = true;
      const std::optional<package::StoredZipData> stored = deflater.finish(buffer, failed);
      EXPECT_FALSE(failed);
      if (data.size() < 2 * kChunk) {
        EXPECT_FALSE(stored) << size << " by " << piece;
        EXPECT_EQ(buffer, data);
        continue;
      }
      ASSERT_TRUE(stored) << size << " by " << piece;
      std::string whole;
      ASSERT_TRUE(package::deflate_in_chunks(data, package::kZipDeflateLevel, whole, kChunk, 2));
      EXPECT_EQ(stored->compressed, whole) << size << " by " << piece;
      EXPECT_EQ(stored->crc, uint32_t(libdeflate_crc32(0, data.data(), data.size())));
      EXPECT_EQ(stored->size, data.size());
      EXPECT_EQ(stored->method, 8);
    }
  }
}

// A scoped level reaches every writer made on its thread within it (whole
// entries, chunked ones and parts handed over as they grow), leaves the
// contents as they are, and is undone when it ends; other threads keep the
// default meanwhile.
TEST(ScopedZipDeflateLevel, ReachesTheWritersOfItsThreadOnlyAndEnds) {
  const std::string large = xml_rows(200'000);  // several chunks
  // 300 rows come to at least 11,700 bytes, above the two chunks of 4,096 that PartDeflater needs
  // before it stores anything.
  const std::string small = xml_rows(300);
  auto write = [&] {
    package::ZipWriter zip;
    EXPECT_TRUE(zip.add_entry("large.xml", large).ok());
    EXPECT_TRUE(zip.add_entry("small.xml", small).ok());
    return zip.finish().value();
  };
  auto handed_over = [&] {
    package::PartDeflater deflater(4096);
    std::string buffer = small;
    deflater.take(buffer);
    bool failed = true;
    std::optional<package::StoredZipData> stored = deflater.finish(buffer, failed);
    EXPECT_FALSE(failed);
    return stored ? stored->compressed : std::string();
  };
  const std::string by_default = write();
  const std::string handed_by_default = handed_over();
  std::string fast, handed_fast, other_thread;
  {
    const package::ScopedZipDeflateLevel scope(1);
    EXPECT_EQ(package::zip_deflate_level(), 1);
    fast = write();
    handed_fast = handed_over();
    // Joined inside the scope, so the other thread does all its writing while the changed level is
    // in force here.
    std::thread([&] { other_thread = write(); }).join();
  }
  EXPECT_EQ(package::zip_deflate_level(), package::kZipDeflateLevel);
  EXPECT_EQ(write(), by_default);
  EXPECT_EQ(other_thread, by_default);
  // Without a visible difference between the levels, the equal results above would prove nothing.
  EXPECT_NE(fast, by_default);

  auto zip = package::ZipReader::open(fast, 10);
  ASSERT_TRUE(zip.ok());
  EXPECT_EQ(*zip->read(0, large.size()), large);
  EXPECT_EQ(*zip->read(1, small.size()), small);

  std::string level1, level6;
  // Uses the chunk size of handed_over, because other chunk borders would give other bytes even at
  // the same level.
  ASSERT_TRUE(package::deflate_in_chunks(small, 1, level1, 4096, 1));
  ASSERT_TRUE(package::deflate_in_chunks(small, package::kZipDeflateLevel, level6, 4096, 1));
  EXPECT_NE(level1, level6);
  EXPECT_EQ(handed_fast, level1);
  EXPECT_EQ(handed_by_default, level6);
}

}  // namespace chunked_deflate_test
