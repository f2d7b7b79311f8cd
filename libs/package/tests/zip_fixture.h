/*
 * Entries are turned into a complete ZIP archive held in one string: local headers with their
 * payloads first, then the central directory, then the end records. The entry makers fill in a
 * matching checksum and size, a test may then change any field, and raw_zip writes the fields as
 * it finds them without comparing them to the payload. Compressed data is raw deflate, the form
 * that ZIP method 8 holds.
 */
#pragma once

// Builds ZIP archives byte by byte for tests, so that an entry can lie about
// its size, carry a wrong checksum or point outside the archive.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx_test {

// The fields go into both the local header and the central directory, so the two copies agree even
// when what they say is untrue.
struct RawEntry {
  std::string name;
  std::string payload;  // the stored bytes, compressed already when method is 8
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t declared_size = 0;
  uint16_t flags = 0;
};

// ZIP numbers are little-endian, so the low byte goes first whatever the host's order: 0x1234
// becomes 34 12.
inline void put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xFFFF));
  put16(out, uint16_t(v >> 16));
}

inline uint32_t crc_of(std::string_view data) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

inline std::string raw_deflate(std::string_view data) {
  z_stream z{};
  // Negative window bits make zlib leave out its own header and trailer, which a ZIP entry must
  // not contain.
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound covers the worst case for a single call, so the one deflate with Z_FINISH below
  // completes without a loop.
  std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A deflated entry of `size` zero bytes, built without holding them.
inline RawEntry deflated_zeros(std::string name, uint64_t size) {
  static const std::string chunk(1 << 20, '\0');
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);  // fast: a fixture, not a product
  RawEntry e;
  e.name = std::move(name);
  e.method = 8;
  e.declared_size = uint32_t(size);
  uLong crc = crc32(0, nullptr, 0);
  static char out[1 << 16];
  uint64_t left = size;
  int flush = Z_NO_FLUSH;
  // The body runs at least once, so a size of 0 still gets Z_FINISH and yields a valid empty
  // stream. A size of 2.5 MiB takes 1 MiB, 1 MiB and 0.5 MiB, and only the last piece finishes the
  // stream.
  do {
    uInt take = uInt(std::min<uint64_t>(left, chunk.size()));
    left -= take;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), take);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    z.avail_in = take;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer may mean more output is waiting, so deflate is called again until
    // it leaves room.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, flush);
      e.payload.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  e.crc = uint32_t(crc);
  return e;
}

// A stored entry with honest fields.
inline RawEntry stored(std::string name, std::string data) {
  RawEntry e;
  e.name = std::move(name);
  // Checksum and size are read before the move below, which leaves `data` unspecified.
  e.crc = crc_of(data);
  e.declared_size = uint32_t(data.size());
  e.payload = std::move(data);
  return e;
}

// A deflated entry with honest fields.
inline RawEntry deflated(std::string name, std::string_view data) {
  RawEntry e;
  e.name = std::move(name);
  e.method = 8;
  // Checksum and size describe the data before compression, as ZIP requires.
  e.crc = crc_of(data);
  e.declared_size = uint32_t(data.size());
  e.payload = raw_deflate(data);
  return e;
}

inline std::string raw_zip(const std::vector<RawEntry>& entries) {
  std::string out;
  std::vector<uint32_t> offsets;
  for (const RawEntry& e : entries) {
    // The offset is noted before the header is written, for the central directory to point back
    // to. With a 5-byte name and a 10-byte payload first, the second entry starts at 30 + 5 + 10 =
    // 45.
    offsets.push_back(uint32_t(out.size()));
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, e.crc);
    put32(out, uint32_t(e.payload.size()));
    put32(out, e.declared_size);
    put16(out, uint16_t(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += e.payload;
  }
  uint32_t dir = uint32_t(out.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& e = entries[i];
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, e.crc);
    put32(out, uint32_t(e.payload.size()));
    put32(out, e.declared_size);
    put16(out, uint16_t(e.name.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, offsets[i]);
    out += e.name;
  }
  // Measured before the end records are appended, so that it covers the directory headers alone.
  uint32_t dir_size = uint32_t(out.size()) - dir;
  size_t count = entries.size();
  // 0xFFFF in the 16-bit count field sends readers to the Zip64 record, so exactly 65535 entries
  // need that record too.
  bool many = count >= 0xFFFF;
  if (many) {
    uint32_t record = uint32_t(out.size());
    put32(out, 0x06064b50);
    // The record's length without its signature and this 8-byte length field: 56 - 12 = 44. The
    // 64-bit fields are written as a low half and a zero high half.
    put32(out, 44);
    put32(out, 0);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put32(out, uint32_t(count));
    put32(out, 0);
    put32(out, uint32_t(count));
    put32(out, 0);
    put32(out, dir_size);
    put32(out, 0);
    put32(out, dir);
    put32(out, 0);
    put32(out, 0x07064b50);
    put32(out, 0);
    put32(out, record);
    put32(out, 0);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, many ? 0xFFFF : uint16_t(count));
  put16(out, many ? 0xFFFF : uint16_t(count));
  put32(out, many ? 0xFFFFFFFF : dir_size);
  put32(out, many ? 0xFFFFFFFF : dir);
  put16(out, 0);
  return out;
}

}  // namespace xlsx_test
