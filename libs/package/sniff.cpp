/*
 * Sorts a file by its signature into zip package, compound file or text. For the two containers it
 * then asks the tests of sniff.h in turn, and the first that says yes decides; a plain kind is
 * left when none does.
 */
#include "package/sniff.h"

#include <algorithm>
#include <cstring>

namespace package {

namespace {

bool starts_with_bytes(std::string_view bytes, const char* sig, size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), sig, n) == 0;
}

}  // namespace

FileKind sniff_file_format(std::string_view bytes) {
  const size_t n = bytes.size();
  if (n >= 4 && (starts_with_bytes(bytes, "PK\x03\x04", 4) || starts_with_bytes(bytes, "PK\x05\x06", 4) ||
                 starts_with_bytes(bytes, "PK\x07\x08", 4))) {
    if (is_ods_package(bytes)) return FileKind::Ods;
    if (is_xlsb_package(bytes)) return FileKind::Xlsb;
    return FileKind::Xlsx;
  }
  if (starts_with_bytes(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    if (is_encrypted_ooxml(bytes)) return FileKind::Encrypted;
    if (is_xls_compound_file(bytes)) return FileKind::Xls;
    return FileKind::CompoundOther;
  }
  if (n == 0) return FileKind::Unrecognised;
  // Byte-order marks are tested before the scan because UTF-16 text is full of NUL bytes and would
  // be refused there.
  if (starts_with_bytes(bytes, "\xFF\xFE", 2) || starts_with_bytes(bytes, "\xFE\xFF", 2) ||
      starts_with_bytes(bytes, "\xEF\xBB\xBF", 3)) {
    return FileKind::Text;
  }
  // Text has few control characters and no NUL among its first 4 KiB.
  const size_t m = std::min<size_t>(n, 4096);
  size_t controls = 0;
  bool nul = false;
  for (size_t i = 0; i < m; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b <= 8 || (b >= 14 && b <= 31) || b == 127) ++controls;
    if (b == 0) nul = true;
  }
  // More than one control byte in twenty is too many: of 4,096 bytes, 204 still pass and 205 do
  // not.
  if (20 * controls > m || nul) return FileKind::Unrecognised;
  return FileKind::Text;
}

}  // namespace package
