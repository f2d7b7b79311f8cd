#include "package/zip/zip_reader.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "core/unicode_text.h"

namespace package {

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr size_t kFirstCapacity = size_t(16) << 20;

uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint64_t u64(const unsigned char* p) { return uint64_t(u32(p)) | (uint64_t(u32(p + 4)) << 32); }

// Gives the inflater the next gigabyte of input once it has used the last.
void feed_input(z_stream& z, const char*& in, uint64_t& in_left) {
  if (z.avail_in != 0 || in_left == 0) return;
  const uInt take = uInt(std::min<uint64_t>(in_left, 1u << 30));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
  z.avail_in = take;
  in += take;
  in_left -= take;
}

// Deflate expands data at most about 1032 to 1, so a declared size within
// that of the compressed size is plausible and is allocated at once (one byte
// more, so that the end of the stream needs no growth): growing a large part
// by doubling costs more in page faults and copies than inflating it. An
// implausible declared size is trusted only up to kFirstCapacity.
uint64_t first_capacity(const ZipEntry& e, uint64_t want) {
  constexpr uint64_t kMaxDeflateRatio = 1032;
  const uint64_t plausible = e.compressed_size * kMaxDeflateRatio + 4096;
  const uint64_t declared = e.uncompressed_size <= plausible
                                ? e.uncompressed_size + 1
                                : std::min<uint64_t>(e.uncompressed_size, kFirstCapacity);
  return std::min<uint64_t>(std::max<uint64_t>(declared, 4096), want);
}

// Asks for huge pages under a large buffer that is about to be written.
// Faulting in fresh memory page by page costs more than inflating into it,
// several times more on virtual machines; a hint the kernel may ignore.
void advise_huge_pages(std::string& buffer) {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  if (buffer.capacity() < 2 * kHuge) return;
  const auto begin = reinterpret_cast<uintptr_t>(buffer.data());
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (begin + buffer.capacity()) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Inflates the whole entry at once into a buffer of its declared size. None
// when the declared size is past the limit or wrong, or the data does not
// inflate cleanly: the streaming path then decides, and names the fault.
// The buffer is filled before use, so only entries that expand no more than
// real parts do (64 to 1) take this path: a size declared far beyond the
// data would otherwise cost its whole size in memory writes.
std::optional<std::string> inflate_whole(const ZipEntry& e, const char* data, uint64_t want) {
  if (e.uncompressed_size >= want || !could_be_text(e.uncompressed_size, e.compressed_size))
    return std::nullopt;
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (!d) return std::nullopt;
  std::string out;
  out.reserve(size_t(e.uncompressed_size));
  advise_huge_pages(out);
  out.resize(size_t(e.uncompressed_size));
  size_t produced = 0;
  const libdeflate_result r =
      libdeflate_deflate_decompress(d, data, size_t(e.compressed_size), out.data(), out.size(), &produced);
  libdeflate_free_decompressor(d);
  if (r != LIBDEFLATE_SUCCESS) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace

uint64_t count_inflated(std::string_view deflated, uint64_t bound) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return 0;
  constexpr size_t kChunk = size_t(256) << 10;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  const char* in = deflated.data();
  uint64_t in_left = deflated.size();
  uint64_t total = 0;
  while (total <= bound) {
    feed_input(z, in, in_left);
    z.next_out = reinterpret_cast<Bytef*>(chunk.get());
    z.avail_out = uInt(kChunk);
    const int rc = inflate(&z, Z_NO_FLUSH);
    total += kChunk - z.avail_out;
    if (rc != Z_OK || (z.avail_out == kChunk && z.avail_in == 0 && in_left == 0)) break;
  }
  inflateEnd(&z);
  return total > bound ? bound + 1 : total;
}

namespace {

XlsxError invalid(const char* detail) {
  return XlsxError::zip(std::string("invalid Zip archive: ") + detail);
}
XlsxError unsupported(const char* detail) {
  return XlsxError::zip(std::string("unsupported Zip archive: ") + detail);
}

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string entry_name(std::string_view raw, bool utf8_flag) {
  if (utf8_flag) return std::string(raw);
  bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii) return std::string(raw);
  std::string out;
  for (char c : raw) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      core::append_utf8(out, kCp437[b - 0x80]);
    }
  }
  return out;
}

struct Directory {
  uint64_t count = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
};

XlsxResult<Directory> find_directory(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 22) return invalid("Invalid zip header");
  size_t lowest = n >= 22 + 65535 ? n - 22 - 65535 : 0;
  size_t at = n - 22;
  for (;;) {
    if (u32(b + at) == kEndOfDirectory) break;
    if (at == lowest) return invalid("Could not find central directory end");
    --at;
  }
  Directory d;
  d.count = u16(b + at + 10);
  d.size = u32(b + at + 12);
  d.offset = u32(b + at + 16);
  if (u16(b + at + 4) != 0 || u16(b + at + 6) != 0)
    return unsupported("Support for multi-disk files is not implemented");
  bool wants64 = d.count == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF;
  if (at >= 20 && u32(b + at - 20) == kZip64Locator) {
    uint64_t record = u64(b + at - 20 + 8);
    if (record > n || n - record < 56 || u32(b + record) != kZip64End) {
      if (wants64) return invalid("Invalid zip64 end of central directory record");
    } else {
      d.count = u64(b + record + 32);
      d.size = u64(b + record + 40);
      d.offset = u64(b + record + 48);
    }
  } else if (wants64 && d.count == 0xFFFF && d.size != 0xFFFFFFFF && d.offset != 0xFFFFFFFF) {
    // A plain archive that happens to hold 65535 entries.
  } else if (wants64) {
    return invalid("Could not find zip64 end of central directory");
  }
  if (d.offset > n || d.size > n - d.offset) return invalid("Invalid central directory size or offset");
  // Every directory record takes at least 46 bytes.
  if (d.count > d.size / 46) return invalid("Number of entries does not fit the central directory");
  return d;
}

// Reads one central directory record at `pos`; advances pos.
XlsxStatus read_record(const unsigned char* b, uint64_t end, uint64_t& pos, ZipEntry* out) {
  if (end - pos < 46 || u32(b + pos) != kCentralHeader) return invalid("Invalid Central Directory header");
  const unsigned char* h = b + pos;
  uint16_t flags = u16(h + 8), method = u16(h + 10);
  uint32_t crc = u32(h + 16);
  uint64_t csize = u32(h + 20), usize = u32(h + 24);
  uint16_t name_len = u16(h + 28), extra_len = u16(h + 30), comment_len = u16(h + 32);
  uint64_t offset = u32(h + 42);
  uint64_t total = 46ull + name_len + extra_len + comment_len;
  if (end - pos < total) return invalid("Invalid Central Directory header");
  if (out) {
    // ZIP64 extra field: the 64-bit values of the fields that hold all ones, in order.
    const unsigned char* x = h + 46 + name_len;
    const unsigned char* xend = x + extra_len;
    while (xend - x >= 4) {
      uint16_t id = u16(x), len = u16(x + 2);
      const unsigned char* data = x + 4;
      if (xend - data < len) break;
      if (id == 0x0001) {
        const unsigned char* p = data;
        const unsigned char* pend = data + len;
        if (usize == 0xFFFFFFFF && pend - p >= 8) usize = u64(p), p += 8;
        if (csize == 0xFFFFFFFF && pend - p >= 8) csize = u64(p), p += 8;
        if (offset == 0xFFFFFFFF && pend - p >= 8) offset = u64(p), p += 8;
      }
      x = data + len;
    }
    out->name = entry_name(std::string_view(reinterpret_cast<const char*>(h + 46), name_len), flags & 0x0800);
    out->compressed_size = csize;
    out->uncompressed_size = usize;
    out->local_header_offset = offset;
    out->crc32 = crc;
    out->method = method;
    out->flags = flags;
  }
  pos += total;
  return {};
}

}  // namespace

XlsxResult<ZipReader> ZipReader::open(std::string_view bytes, uint64_t max_entries) {
  auto dir = find_directory(bytes);
  if (!dir) return std::move(dir).error();
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  ZipReader zip;
  zip.bytes_ = bytes;
  zip.entry_count_ = dir->count;
  bool keep = dir->count <= max_entries;
  if (keep) zip.entries_.resize(size_t(dir->count));
  uint64_t pos = dir->offset, end = dir->offset + dir->size;
  for (uint64_t i = 0; i < dir->count; ++i) {
    if (auto st = read_record(b, end, pos, keep ? &zip.entries_[size_t(i)] : nullptr); !st) {
      return std::move(st).error();
    }
  }
  return zip;
}

XlsxStatus ZipReader::check(size_t index) const {
  const ZipEntry& e = entries_.at(index);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  const uint64_t n = bytes_.size();
  if (e.local_header_offset > n || n - e.local_header_offset < 30 ||
      u32(b + e.local_header_offset) != kLocalHeader) {
    return invalid("Invalid local file header");
  }
  const unsigned char* h = b + e.local_header_offset;
  uint64_t data_start = e.local_header_offset + 30 + u16(h + 26) + u16(h + 28);
  if (data_start > n || e.compressed_size > n - data_start)
    return invalid("entry data lies outside the archive");
  if (e.flags & 0x0001) return unsupported("encrypted entries are not supported");
  if (e.method != 0 && e.method != 8) return unsupported("Compression method not supported");
  return {};
}

XlsxResult<std::string_view> ZipReader::stored_data(size_t index) const {
  if (auto st = check(index); !st) return std::move(st).error();
  const ZipEntry& e = entries_.at(index);
  const auto* h = reinterpret_cast<const unsigned char*>(bytes_.data()) + e.local_header_offset;
  const uint64_t data_start = e.local_header_offset + 30 + u16(h + 26) + u16(h + 28);
  return bytes_.substr(size_t(data_start), size_t(e.compressed_size));
}

XlsxResult<std::string> ZipReader::read(size_t index, uint64_t limit) const {
  if (auto st = check(index); !st) return std::move(st).error();
  const ZipEntry& e = entries_.at(index);
  const auto* h = reinterpret_cast<const unsigned char*>(bytes_.data()) + e.local_header_offset;
  uint64_t data_start = e.local_header_offset + 30 + u16(h + 26) + u16(h + 28);
  const char* data = bytes_.data() + data_start;
  const uint64_t want = limit + 1;  // one byte more than allowed shows an overrun
  std::string out;

  if (e.method == 0) {
    out.assign(data, size_t(std::min<uint64_t>(e.compressed_size, want)));
    if (out.size() > limit) return out;
  } else if (auto whole = inflate_whole(e, data, want)) {
    out = std::move(*whole);
  } else {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return XlsxError::zip("i/o error");
    uint64_t in_left = e.compressed_size;
    const char* in = data;
    // Inflate through a small buffer into a reserved string: reserving
    // touches no memory, so a size that is declared larger than the data
    // costs nothing, and a right one spares the growth copies.
    out.reserve(size_t(first_capacity(e, want)));
    advise_huge_pages(out);
    constexpr size_t kChunk = size_t(256) << 10;
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    const char* failure = nullptr;
    bool measured = false;
    for (;;) {
      // Past its declared size the entry lied: what it truly holds is
      // counted first, so that a lie costs no more memory than the truth.
      if (!measured && out.size() > e.uncompressed_size) {
        measured = true;
        const uint64_t whole = count_inflated(std::string_view(data, size_t(e.compressed_size)), limit);
        if (whole > limit) {
          inflateEnd(&z);
          return XlsxError::too_large(std::string());
        }
        out.reserve(size_t(whole) + 1);
      }
      feed_input(z, in, in_left);
      z.next_out = reinterpret_cast<Bytef*>(chunk.get());
      z.avail_out = uInt(kChunk);
      int rc = inflate(&z, Z_NO_FLUSH);
      const size_t got = kChunk - z.avail_out;
      out.append(chunk.get(), size_t(std::min<uint64_t>(got, want - out.size())));
      if (out.size() >= want) break;  // the caller's limit is passed
      if (rc == Z_STREAM_END) break;
      if (rc == Z_OK) continue;
      if (rc == Z_BUF_ERROR && z.avail_in == 0 && in_left == 0) {
        failure = "unexpected end of compressed data";
      } else {
        failure = z.msg ? z.msg : "invalid compressed data";
      }
      break;
    }
    std::string message = failure ? std::string(failure) : std::string();
    inflateEnd(&z);
    if (failure)
      return XlsxError::zip(
          message == "unexpected end of compressed data" ? message : "invalid deflate stream: " + message);
    if (out.size() > limit) return out;
  }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // mutated inputs would stop here
  const auto crc = uint32_t(libdeflate_crc32(0, out.data(), out.size()));
  if (crc != e.crc32) return XlsxError::zip("Invalid checksum");
#endif
  return out;
}

}  // namespace package
