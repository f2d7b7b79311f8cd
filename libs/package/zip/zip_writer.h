#pragma once

// Writes a ZIP archive into memory: every entry deflated at level 6 (or the
// level of a ScopedZipDeflateLevel; a large one in chunks on several
// threads) with the same fixed time stamp (1980-01-01 00:00), so saving the
// same workbook twice gives the same bytes. An entry already compressed
// elsewhere (a part copied unchanged from an archive that was read) is copied as it is, without being
// inflated and deflated again. ZIP64 fields appear only where a size or
// offset does not fit 32 bits.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "package/xlsx_error.h"

struct libdeflate_compressor;

namespace package {

// The level every deflated entry is compressed at.
inline constexpr int kZipDeflateLevel = 6;

// The level writers made on this thread compress at: kZipDeflateLevel but
// within a ScopedZipDeflateLevel.
int zip_deflate_level();

// Within its lifetime, writers made on this thread compress at `level`
// (1 fastest to 12 smallest): for an archive that is read back and
// dropped, where the time matters and its size does not. The entries'
// contents are the same whatever the level.
class ScopedZipDeflateLevel {
 public:
  explicit ScopedZipDeflateLevel(int level);
  ~ScopedZipDeflateLevel();
  ScopedZipDeflateLevel(const ScopedZipDeflateLevel&) = delete;
  ScopedZipDeflateLevel& operator=(const ScopedZipDeflateLevel&) = delete;

 private:
  int before_;
};

// The data of one entry as an archive stores it.
struct StoredZipData {
  std::string compressed;  // the entry's data exactly as stored
  uint32_t crc = 0;        // of the uncompressed bytes
  uint64_t size = 0;       // uncompressed
  uint16_t method = 8;     // 0 stored, 8 deflated
};

class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;

  XlsxStatus add_entry(std::string_view name, std::string_view data);
  // Room for an archive of about `bytes`, so that large copied entries are
  // not moved again each time the archive grows.
  void reserve(size_t bytes);
  // Adds an entry whose data is already compressed.
  XlsxStatus add_stored_entry(std::string_view name, const StoredZipData& data);
  // Writes the central directory and hands over the archive's bytes.
  XlsxResult<std::string> finish();

 private:
  struct Written {
    std::string name;
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
    uint16_t method = 8;
  };
  // The local header of `w` with sizes and checksum; the data follows it.
  void put_local_header(const Written& w, bool zip64);
  struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const;
  };
  bool deflate_into(std::string_view data);

  int level_ = zip_deflate_level();
  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
  std::string out_;
  std::vector<Written> written_;
  bool finished_ = false;
};

}  // namespace package
