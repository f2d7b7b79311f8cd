#pragma once

// A ZIP archive read from bytes in memory. Opening reads the central
// directory only; an entry is inflated when read, never past the caller's
// limit, so a declared size is never trusted alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "package/xlsx_error.h"

namespace package {

// Text compresses well, but not as well as padding: no text gives more
// than this many bytes for each compressed byte, past a little slack.
inline constexpr uint64_t kMostTextExpansion = 64;
inline constexpr bool could_be_text(uint64_t inflated, uint64_t compressed) {
  return inflated <= compressed * kMostTextExpansion + 4096;
}

// The bytes raw deflate data inflates to, counted without keeping them:
// at most `bound` plus one (more means past the bound), fewer where the data
// ends or is damaged. For an entry whose declared size proved a lie, so
// that it is judged by its true size as an honest one would be.
uint64_t count_inflated(std::string_view deflated, uint64_t bound);

struct ZipEntry {
  std::string name;  // UTF-8 (names not flagged as UTF-8 are read as code page 437)
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;  // as declared; not trusted
  uint64_t local_header_offset = 0;
  uint32_t crc32 = 0;
  uint16_t method = 0;
  uint16_t flags = 0;
};

class ZipReader {
 public:
  // Zip errors: "invalid Zip archive: ...", "unsupported Zip archive: ...".
  // `max_entries` bounds the directory held in memory: a larger archive is
  // checked but not stored, and `entry_count` tells how many it declared.
  static XlsxResult<ZipReader> open(std::string_view bytes, uint64_t max_entries);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  uint64_t entry_count() const { return entry_count_; }

  // Whether entry `index` can be read at all: its local header is sound, its
  // data lies inside the archive, it is not encrypted and its method is known.
  XlsxStatus check(size_t index) const;

  // The bytes of entry `index`, at most `limit` of them plus one: a result
  // longer than `limit` tells the caller the entry holds more, and so does a
  // TooLarge error (with no text) for an entry that inflates past its
  // declared size and is then found, before its bytes are kept, to hold more
  // than `limit`. A damaged stream or a wrong checksum gives a Zip error
  // with the bare cause.
  XlsxResult<std::string> read(size_t index, uint64_t limit) const;

  // The data of entry `index` exactly as stored (still compressed), after
  // `check`; the view lives as long as the archive's bytes.
  XlsxResult<std::string_view> stored_data(size_t index) const;

 private:
  std::string_view bytes_;
  std::vector<ZipEntry> entries_;
  uint64_t entry_count_ = 0;
};

}  // namespace package
