/*
 * Builds a ZIP archive in one growing string. Each entry appends a local header and its data and
 * is noted in a list, from which finish() writes the central directory and the end records before
 * handing the string over. Data given raw is checksummed and deflated here, whole or in chunks by
 * size; data already compressed is appended as it is. Offsets are positions in that string, so
 * nothing may be inserted before bytes already written. The compression level new work starts from
 * is kept per thread and changed by a scope object.
 */
#include "package/zip/zip_writer.h"

#include <libdeflate.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "package/zip/chunked_deflate.h"

namespace package {

namespace {

// Serves as a 32-bit mask and as the marker that sends a reader to the ZIP64 fields, so a real
// value must stay at 4294967294 or below to be written in 32 bits.
constexpr uint32_t kAllOnes = 0xFFFFFFFF;
// Year 0 counts from 1980, then month 1 and day 1, giving 0x0021. A fixed date keeps the bytes
// independent of the clock.
constexpr uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr uint16_t kDosTimeMidnight = 0;

// Low byte first, as ZIP wants whatever the machine's byte order: 0x0403 gives 03 04.
void put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xFFFF));
  put16(out, uint16_t(v >> 16));
}
void put64(std::string& out, uint64_t v) {
  put32(out, uint32_t(v & kAllOnes));
  put32(out, uint32_t(v >> 32));
}

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

uint32_t crc_of(std::string_view data) { return uint32_t(libdeflate_crc32(0, data.data(), data.size())); }

thread_local int tls_deflate_level = kZipDeflateLevel;

}  // namespace

int zip_deflate_level() { return tls_deflate_level; }

// Saves the level before changing it, so nested scopes unwind in turn. Out-of-range levels are
// clamped: 0 becomes 1, 20 becomes 12. It must end on the thread that made it, since the level is
// thread-local.
ScopedZipDeflateLevel::ScopedZipDeflateLevel(int level) : before_(tls_deflate_level) {
  tls_deflate_level = std::clamp(level, 1, 12);
}
ScopedZipDeflateLevel::~ScopedZipDeflateLevel() { tls_deflate_level = before_; }

void ZipWriter::reserve(size_t bytes) {
  out_.reserve(bytes);
  // Faulting fresh memory in page by page costs more than copying into it;
  // huge pages are a hint the kernel may ignore.
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  if (out_.capacity() < 2 * kHuge) return;
  const auto begin = reinterpret_cast<uintptr_t>(out_.data());
  // The start is rounded up and the end down, so only huge pages wholly inside the buffer are
  // advised. A 6 MiB buffer at 3 MiB gives the range 4 to 8 MiB.
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (begin + out_.capacity()) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void ZipWriter::put_local_header(const Written& w, bool zip64) {
  put32(out_, 0x04034b50);
  put16(out_, zip64 ? 45 : 20);
  put16(out_, is_ascii(w.name) ? 0 : 0x0800);
  put16(out_, w.method);
  put16(out_, kDosTimeMidnight);
  put16(out_, kDosDate1980);
  put32(out_, w.crc);
  // For an entry still to be compressed this is only a placeholder, patched by add_entry.
  put32(out_, zip64 ? kAllOnes : uint32_t(w.compressed));
  put32(out_, zip64 ? kAllOnes : uint32_t(w.size));
  put16(out_, uint16_t(w.name.size()));
  // 20 is the extra field's id and length (4 bytes) plus two 64-bit sizes.
  put16(out_, zip64 ? 20 : 0);
  out_.append(w.name);
  if (zip64) {
    put16(out_, 0x0001);
    put16(out_, 16);
    put64(out_, w.size);
    put64(out_, w.compressed);
  }
}

XlsxStatus ZipWriter::add_entry(std::string_view name, std::string_view data) {
  if (finished_) return XlsxError::zip("i/o error");
  if (name.size() > 0xFFFF) return XlsxError::zip("invalid Zip archive: file name longer than 65535 bytes");
  Written w;
  w.name = std::string(name);
  w.crc = crc_of(data);
  w.size = data.size();
  w.offset = out_.size();
  // Decided from the raw size before compressing, because the extra field shifts where the data
  // starts and can't be added afterwards.
  const bool zip64 = data.size() > 4'294'967'294ull;
  put_local_header(w, zip64);
  // The compressed size is known only once the data is in.
  const size_t sizes_at = w.offset + 18;
  // The name follows 30 fixed header bytes. Within the extra field, 12 more bytes skip the id, the
  // length and the raw size.
  const size_t extra_at = w.offset + 30 + name.size();
  size_t data_at = out_.size();
  if (!deflate_into(data)) return XlsxError::zip("i/o error");
  w.compressed = out_.size() - data_at;
  if (zip64) {
    for (int i = 0; i < 8; ++i) out_[extra_at + 12 + i] = char((w.compressed >> (8 * i)) & 0xFF);
  } else {
    // Data just under the limit can grow when deflated, and this header has no ZIP64 field to hold
    // the larger size.
    if (w.compressed > kAllOnes - 1) return XlsxError::zip("i/o error");
    for (int i = 0; i < 4; ++i) out_[sizes_at + i] = char((w.compressed >> (8 * i)) & 0xFF);
  }
  // Listed only once complete, so the directory never names an entry whose compression failed.
  written_.push_back(std::move(w));
  return {};
}

// Checksum and raw size are taken from the caller unchecked. Both sizes are known up front, so the
// header needs no patching and either one can call for ZIP64.
XlsxStatus ZipWriter::add_stored_entry(std::string_view name, const StoredZipData& data) {
  if (finished_) return XlsxError::zip("i/o error");
  if (name.size() > 0xFFFF) return XlsxError::zip("invalid Zip archive: file name longer than 65535 bytes");
  if (data.method != 0 && data.method != 8) return XlsxError::zip("Compression method not supported");
  Written w;
  w.name = std::string(name);
  w.crc = data.crc;
  w.size = data.size;
  w.compressed = data.compressed.size();
  w.offset = out_.size();
  w.method = data.method;
  const bool zip64 = w.size > 4'294'967'294ull || w.compressed > 4'294'967'294ull;
  put_local_header(w, zip64);
  out_.append(data.compressed);
  written_.push_back(std::move(w));
  return {};
}

void ZipWriter::FreeCompressor::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;
ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;

// The whole entry compressed at once, into a buffer that is never cleared
// first (only the bytes the compressor writes are touched), then appended.
bool ZipWriter::deflate_into(std::string_view data) {
  // A large part is compressed in chunks on several threads.
  if (data.size() >= 2 * kDeflateChunkBytes) return deflate_in_chunks(data, level_, out_);
  // Made on first use and kept for later entries.
  if (!compressor_) compressor_.reset(libdeflate_alloc_compressor(level_));
  if (!compressor_) return false;
  const size_t bound = libdeflate_deflate_compress_bound(compressor_.get(), data.size());
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bound]);
  if (!buffer) return false;
  const size_t produced =
      libdeflate_deflate_compress(compressor_.get(), data.data(), data.size(), buffer.get(), bound);
  if (produced == 0) return false;
  out_.append(buffer.get(), produced);
  return true;
}

XlsxResult<std::string> ZipWriter::finish() {
  if (finished_) return XlsxError::zip("i/o error");
  finished_ = true;
  const uint64_t directory_at = out_.size();
  for (const Written& w : written_) {
    // One large size moves both into the extra field, with both 32-bit fields set to the marker.
    // The order raw size, compressed size, offset is fixed: a reader takes the values in turn for
    // the marked fields.
    const bool big_size = w.size > 4'294'967'294ull || w.compressed > 4'294'967'294ull;
    const bool big_offset = w.offset > 4'294'967'294ull;
    std::string extra;
    if (big_size) {
      put64(extra, w.size);
      put64(extra, w.compressed);
    }
    if (big_offset) put64(extra, w.offset);
    put32(out_, 0x02014b50);
    put16(out_, (big_size || big_offset) ? 45 : 20);  // made by: MS-DOS attributes, no permissions
    put16(out_, (big_size || big_offset) ? 45 : 20);
    put16(out_, is_ascii(w.name) ? 0 : 0x0800);
    put16(out_, w.method);
    put16(out_, kDosTimeMidnight);
    put16(out_, kDosDate1980);
    put32(out_, w.crc);
    put32(out_, big_size ? kAllOnes : uint32_t(w.compressed));
    put32(out_, big_size ? kAllOnes : uint32_t(w.size));
    put16(out_, uint16_t(w.name.size()));
    put16(out_, uint16_t(extra.empty() ? 0 : extra.size() + 4));
    put16(out_, 0);  // comment
    put16(out_, 0);  // disk
    put16(out_, 0);  // internal attributes
    put32(out_, 0);  // external attributes
    put32(out_, big_offset ? kAllOnes : uint32_t(w.offset));
    out_.append(w.name);
    if (!extra.empty()) {
      put16(out_, 0x0001);
      put16(out_, uint16_t(extra.size()));
      out_.append(extra);
    }
  }
  const uint64_t directory_size = out_.size() - directory_at;
  const uint64_t count = written_.size();
  // 65535 entries already need ZIP64, since that count is itself the 16-bit marker.
  const bool zip64 = count >= 0xFFFF || directory_at > 4'294'967'294ull || directory_size > 4'294'967'294ull;
  if (zip64) {
    const uint64_t record_at = out_.size();
    put32(out_, 0x06064b50);
    // Counts the record's bytes after this field; with the signature and the field itself it takes
    // 56.
    put64(out_, 44);
    put16(out_, 45);
    put16(out_, 45);
    put32(out_, 0);
    put32(out_, 0);
    put64(out_, count);
    put64(out_, count);
    put64(out_, directory_size);
    put64(out_, directory_at);
    // The locator's 20 bytes must sit directly before the end record, where ZipReader looks for
    // them.
    put32(out_, 0x07064b50);
    put32(out_, 0);
    put64(out_, record_at);
    put32(out_, 1);
  }
  put32(out_, 0x06054b50);
  put16(out_, 0);
  put16(out_, 0);
  put16(out_, zip64 ? 0xFFFF : uint16_t(count));
  put16(out_, zip64 ? 0xFFFF : uint16_t(count));
  put32(out_, zip64 ? kAllOnes : uint32_t(directory_size));
  put32(out_, zip64 ? kAllOnes : uint32_t(directory_at));
  put16(out_, 0);
  // Moves the archive out; finished_ keeps later calls from writing to the emptied string.
  return std::move(out_);
}

}  // namespace package
