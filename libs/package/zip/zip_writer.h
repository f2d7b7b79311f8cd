#pragma once

// Writes a ZIP archive into memory: every entry deflated at level 6 (a large
// one in chunks on several threads) with the same fixed time stamp
// (1980-01-01 00:00), so saving the same workbook twice gives the same bytes. An entry already compressed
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

  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
  std::string out_;
  std::vector<Written> written_;
  bool finished_ = false;
};

}  // namespace package
