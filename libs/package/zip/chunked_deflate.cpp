/*
 * Compresses data in independent chunks on several threads and joins the results into one raw
 * deflate stream. libdeflate makes each chunk a complete stream; for all but the last,
 * continue_after uses find_deflate_ends to locate the final block, clears its flag and pads to a
 * byte boundary, so that the next chunk can simply be appended. deflate_in_chunks does this for
 * data held whole. PartDeflater does it for a growing buffer, through calls of take() followed by
 * one finish(), and collects its running chunks in stream order.
 */
#include "package/zip/chunked_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/parallel_tasks.h"

namespace package {

namespace {

// Bits read least significant first, as deflate packs them; reading past
// the end gives zeros and is caught by the caller's bound checks.
class BitReader {
 public:
  explicit BitReader(std::string_view data)
      : data_(reinterpret_cast<const unsigned char*>(data.data())), size_(data.size()) {}

  uint32_t peek(unsigned n) const {
    uint64_t word = 0;
    const size_t byte = pos_ >> 3;
    if (byte + 8 <= size_) {
      static_assert(std::endian::native == std::endian::little, "bits are read as deflate packs them");
      std::memcpy(&word, data_ + byte, 8);
    } else {
      // Fewer than eight bytes are left, so they are gathered one by one. Callers ask for at most
      // 16 bits, which with a shift of up to 7 makes 23, so four bytes are enough.
      for (size_t i = 0; i < 4; ++i)
        if (byte + i < size_) word |= uint64_t(data_[byte + i]) << (8 * i);
    }
    return uint32_t((word >> (pos_ & 7)) & ((uint64_t(1) << n) - 1));
  }
  uint32_t take(unsigned n) {
    const uint32_t v = peek(n);
    pos_ += n;
    return v;
  }
  void skip(size_t n) { pos_ += n; }
  void align() { pos_ = (pos_ + 7) & ~size_t(7); }
  size_t pos() const { return pos_; }
  // Standing exactly at the end is still valid. The position can go beyond it because take() and
  // skip() do not check.
  bool past_end() const { return pos_ > size_ * 8; }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr unsigned kMaxCodeBits = 15;

// A canonical Huffman code as a table over the next 15 bits: each entry the
// symbol and its code length (0: no code starts with those bits).
class HuffmanTable {
 public:
  // Gives codes of one length consecutive values in symbol order, as deflate defines them: lengths
  // 1, 2, 2 give the codes 0, 10 and 11 in binary. No length may exceed kMaxCodeBits, since
  // lengths index the counters. A code that leaves bit patterns unused is accepted, and decode()
  // gives -1 for those patterns.
  bool build(const uint8_t* lengths, size_t count) {
    uint16_t per_length[kMaxCodeBits + 1] = {};
    for (size_t i = 0; i < count; ++i) per_length[lengths[i]] += 1;
    // Length 0 marks an unused symbol; counting those would shift the codes that follow.
    per_length[0] = 0;
    uint32_t next[kMaxCodeBits + 2] = {};
    uint32_t code = 0;
    for (unsigned bits = 1; bits <= kMaxCodeBits; ++bits) {
      code = (code + per_length[bits - 1]) << 1;
      next[bits] = code;
      if (per_length[bits] > (1u << bits)) return false;
    }
    std::fill(std::begin(entries_), std::end(entries_), uint16_t(0));
    for (size_t symbol = 0; symbol < count; ++symbol) {
      const unsigned len = lengths[symbol];
      if (len == 0) continue;
      const uint32_t c = next[len]++;
      if (c >= (1u << len)) return false;  // over-subscribed
      uint32_t reversed = 0;
      // Deflate sends a code starting with its top bit, while BitReader puts the first bit read
      // lowest, so the code is mirrored to serve as an index.
      for (unsigned b = 0; b < len; ++b) reversed |= ((c >> b) & 1u) << (len - 1 - b);
      // Every index whose low `len` bits equal the code gets the entry, whatever bits come after
      // it. A 2-bit code fills 8192 of the 32768 entries.
      for (uint32_t fill = reversed; fill < (1u << kMaxCodeBits); fill += 1u << len)
        entries_[fill] = uint16_t((symbol << 4) | len);
    }
    return true;
  }

  // The next symbol, or -1 when no code matches.
  int decode(BitReader& in) const {
    const uint16_t e = entries_[in.peek(kMaxCodeBits)];
    if (e == 0) return -1;
    // The lookup peeks at 15 bits, but only the bits of the code itself are consumed.
    in.skip(e & 15u);
    return int(e >> 4);
  }

 private:
  uint16_t entries_[1u << kMaxCodeBits];
};

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Walks one Huffman-coded block's symbols up to its end-of-block code.
bool skip_symbols(BitReader& in, const HuffmanTable& litlen, const HuffmanTable& distance) {
  for (;;) {
    const int symbol = litlen.decode(in);
    // Past the end the reader supplies zeros, which may decode as symbols without end, so the
    // bound check is what stops the loop on a truncated stream.
    if (symbol < 0 || symbol > 285 || in.past_end()) return false;
    if (symbol < 256) continue;
    if (symbol == 256) return true;
    // Only the widths of the extra bits matter, as matches are measured and never copied.
    in.skip(kLengthExtra[symbol - 257]);
    const int d = distance.decode(in);
    if (d < 0 || d > 29) return false;
    in.skip(kDistanceExtra[d]);
  }
}

bool read_dynamic_tables(BitReader& in, HuffmanTable& litlen, HuffmanTable& distance,
                         HuffmanTable& lengths_code) {
  const unsigned hlit = in.take(5) + 257, hdist = in.take(5) + 1, hclen = in.take(4) + 4;
  // Deflate sends these lengths in this fixed order; those not sent stay 0.
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  uint8_t code_lengths[19] = {};
  for (unsigned i = 0; i < hclen; ++i) code_lengths[kOrder[i]] = uint8_t(in.take(3));
  if (!lengths_code.build(code_lengths, 19)) return false;
  // Sized for the largest counts the header can express: 31 + 257 = 288 and 31 + 1 = 32.
  uint8_t lengths[288 + 32] = {};
  unsigned n = 0;
  while (n < hlit + hdist) {
    const int symbol = lengths_code.decode(in);
    if (symbol < 0 || in.past_end()) return false;
    if (symbol < 16) {
      lengths[n++] = uint8_t(symbol);
      continue;
    }
    unsigned repeat = 0;
    uint8_t value = 0;
    if (symbol == 16) {
      // Symbol 16 repeats the previous length, so it cannot come first.
      if (n == 0) return false;
      value = lengths[n - 1];
      repeat = 3 + in.take(2);
    } else if (symbol == 17) {
      repeat = 3 + in.take(3);
    } else {
      repeat = 11 + in.take(7);
    }
    // Both sets of lengths form one sequence, so a repeat may cross from the first into the
    // second. Going past their sum is an error, and this test also keeps the writes inside the
    // array.
    if (n + repeat > hlit + hdist) return false;
    while (repeat-- > 0) lengths[n++] = value;
  }
  return litlen.build(lengths, hlit) && distance.build(lengths + hlit, hdist);
}

// Clears the final flag of the stream's last block and follows its data with
// an empty stored block, which ends on a byte boundary.
bool continue_after(std::string& stream) {
  DeflateEnds ends;
  if (!find_deflate_ends(stream, ends)) return false;
  auto clear_bits_from = [&](size_t bit, uint8_t mask) {
    stream[bit >> 3] = char(uint8_t(stream[bit >> 3]) & ~mask);
  };
  clear_bits_from(ends.last_block_bit, uint8_t(1u << (ends.last_block_bit & 7)));
  // The stored block's three header bits (all zero) go after the data, then
  // zeros up to the next byte boundary.
  stream.resize((ends.end_bit + 3 + 7) / 8, '\0');
  // Clears whatever the last data byte holds above the data. With end_bit 13, bits 5 to 7 of byte
  // 1 are cleared, and those are the header of the stored block.
  if (ends.end_bit & 7) clear_bits_from(ends.end_bit, uint8_t(0xFFu << (ends.end_bit & 7)));
  // A length of 0 and its complement. The count is passed because the literal contains zero bytes.
  stream.append("\x00\x00\xff\xff", 4);
  return true;
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

bool compress_chunk(libdeflate_compressor* compressor, std::string_view chunk, bool last, std::string& out) {
  const size_t bound = libdeflate_deflate_compress_bound(compressor, chunk.size());
  out.resize(bound);
  const size_t produced =
      libdeflate_deflate_compress(compressor, chunk.data(), chunk.size(), out.data(), bound);
  if (produced == 0) return false;
  out.resize(produced);
  // The last chunk keeps its final flag, which ends the joined stream.
  return last || continue_after(out);
}

}  // namespace

// Walks from block to block until one carries the final flag, then gives the bit positions of that
// block's header and of the end of its data. On a malformed or truncated stream it returns false
// and leaves `ends` untouched.
bool find_deflate_ends(std::string_view stream, DeflateEnds& ends) {
  BitReader in(stream);
  // Three tables of 64 KiB each: on the heap, as workers run on small stacks.
  auto tables = std::make_unique<HuffmanTable[]>(3);
  HuffmanTable& litlen = tables[0];
  HuffmanTable& distance = tables[1];
  HuffmanTable& lengths_code = tables[2];
  // Consecutive fixed blocks share one build of the tables. A dynamic block overwrites the same
  // tables, so it resets this flag.
  bool fixed_built = false;
  for (;;) {
    const size_t header = in.pos();
    const bool final = in.take(1) != 0;
    const unsigned type = in.take(2);
    if (type == 0) {
      in.align();
      const uint32_t len = in.take(16), nlen = in.take(16);
      // A stored block repeats its length with all bits inverted; a mismatch means the data is not
      // a valid block.
      if ((len ^ 0xFFFFu) != nlen) return false;
      in.skip(size_t(len) * 8);
    } else if (type == 1) {
      if (!fixed_built) {
        uint8_t lengths[288 + 30];
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        std::fill(lengths + 288, lengths + 318, 5);
        if (!litlen.build(lengths, 288) || !distance.build(lengths + 288, 30)) return false;
      }
      fixed_built = true;
      if (!skip_symbols(in, litlen, distance)) return false;
    } else if (type == 2) {
      fixed_built = false;
      if (!read_dynamic_tables(in, litlen, distance, lengths_code) || !skip_symbols(in, litlen, distance))
        return false;
    } else {
      return false;
    }
    if (in.past_end()) return false;
    if (final) {
      ends.last_block_bit = header;
      ends.end_bit = in.pos();
      return true;
    }
  }
}

bool deflate_in_chunks(std::string_view data, int level, std::string& out, size_t chunk_bytes,
                       unsigned threads) {
  // Empty data still makes one chunk, so the output is a complete stream. Otherwise the count
  // rounds up: 10 bytes in chunks of 4 make 3. chunk_bytes must not be 0, as it is the divisor.
  const size_t count = std::max<size_t>(1, (data.size() + chunk_bytes - 1) / chunk_bytes);
  std::vector<std::unique_ptr<libdeflate_compressor, FreeCompressor>> compressors(
      core::task_threads(count, threads));
  std::vector<std::string> compressed(count);
  std::atomic<bool> failed{false};
  core::run_tasks(
      count,
      [&](size_t i, unsigned worker) {
        if (failed) return;
        auto& compressor = compressors[worker];
        // Each worker creates its compressor on first use and keeps it for its later chunks; a
        // libdeflate compressor must not be used by two threads at once.
        if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
        const std::string_view chunk = data.substr(std::min(data.size(), i * chunk_bytes), chunk_bytes);
        if (!compressor || !compress_chunk(compressor.get(), chunk, i + 1 == count, compressed[i]))
          failed = true;
      },
      threads);
  // `out` has not been touched yet, so on failure the caller's text is unchanged.
  if (failed) return false;
  size_t total = 0;
  for (const std::string& c : compressed) total += c.size();
  out.reserve(out.size() + total);
  // Chunks may finish in any order; joining them by index restores the order of the data.
  for (const std::string& c : compressed) out += c;
  return true;
}

PartDeflater::PartDeflater(size_t chunk_bytes)
    : chunk_bytes_(chunk_bytes), most_at_once_(core::task_threads(SIZE_MAX)), level_(zip_deflate_level()) {}

PartDeflater::~PartDeflater() {
  // Reached with chunks still running when the part is given up before finish(). wait() does not
  // rethrow an exception from a task, which get() would do inside the destructor.
  for (auto& chunk : running_) chunk.wait();
}

void PartDeflater::start(std::string chunk, bool last) {
  // The checksum and size cover the uncompressed bytes, so they are taken before the chunk is
  // moved into its task. The checksum builds on the previous one, so chunks must be started in
  // stream order.
  crc_ = uint32_t(libdeflate_crc32(crc_, chunk.data(), chunk.size()));
  size_ += chunk.size();
  // A chunk a core at most; the oldest is next in the stream anyway.
  while (running_.size() >= most_at_once_) collect_oldest();
  // The task owns its chunk and a copy of the level, and makes its own compressor, so it shares no
  // state with this object.
  running_.push_back(std::async(std::launch::async, [chunk = std::move(chunk), last, level = level_] {
    std::optional<std::string> out(std::in_place);
    std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(level));
    if (!compressor || !compress_chunk(compressor.get(), chunk, last, *out)) out.reset();
    return out;
  }));
}

void PartDeflater::collect_oldest() {
  // Blocks until the oldest chunk is done. Taking results from the front keeps the compressed
  // pieces in stream order, and a failure is remembered until finish() reports it.
  std::optional<std::string> chunk = running_.front().get();
  running_.pop_front();
  if (chunk) {
    compressed_ += *chunk;
  } else {
    failed_ = true;
  }
}

void PartDeflater::take(std::string& buffer) {
  // A whole chunk stays behind: the part's last chunk ends its stream, and
  // which chunk is last is known only at the end.
  size_t taken = 0;
  // With chunks of 4, a buffer of 11 starts one chunk and keeps 7 bytes, since 7 is less than 8.
  while (buffer.size() - taken >= 2 * chunk_bytes_) {
    start(buffer.substr(taken, chunk_bytes_), false);
    taken += chunk_bytes_;
  }
  // The started bytes are removed in one step, so the remainder moves only once.
  buffer.erase(0, taken);
}

std::optional<StoredZipData> PartDeflater::finish(std::string_view rest, bool& failed) {
  failed = false;
  // No chunk was started, so `rest` is not compressed here and stays with the caller. `failed` is
  // false, which tells this case from an error.
  if (size_ == 0) return std::nullopt;
  size_t at = 0;
  // The strict comparison leaves at least one byte for the last chunk when `rest` is not empty:
  // with chunks of 4, a rest of 8 makes two chunks of 4, not a third empty one.
  for (; rest.size() - at > chunk_bytes_; at += chunk_bytes_)
    start(std::string(rest.substr(at, chunk_bytes_)), false);
  start(std::string(rest.substr(at)), true);
  while (!running_.empty()) collect_oldest();
  if (failed_) {
    failed = true;
    return std::nullopt;
  }
  StoredZipData data;
  data.compressed = std::move(compressed_);
  data.crc = crc_;
  data.size = size_;
  data.method = 8;
  return data;
}

}  // namespace package
