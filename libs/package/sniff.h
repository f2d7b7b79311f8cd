#pragma once

// Telling from a file's leading bytes which reader should open it.

#include <cstdint>
#include <string_view>

namespace package {

enum class FileKind : uint8_t {
  Xlsx = 0,           // a zip package that is neither ODS nor XLSB
  Xlsb = 1,           // a zip package whose office document is a binary workbook
  Ods = 2,            // a zip package with an OpenDocument spreadsheet "mimetype"
  Text = 3,           // a byte-order mark, or printable bytes
  Encrypted = 4,      // a compound file holding an encrypted OOXML package
  Xls = 5,            // a compound file with a "Workbook" or "Book" stream
  CompoundOther = 6,  // any other compound file
  Unrecognised = 7,   // empty, or not text
};

// Reads the bytes only; never fails.
FileKind sniff_file_format(std::string_view bytes);

// The container tests behind it, each a yes-or-no answer on the whole file.
bool is_ods_package(std::string_view bytes);
bool is_xlsb_package(std::string_view bytes);
bool is_encrypted_ooxml(std::string_view bytes);
bool is_xls_compound_file(std::string_view bytes);

}  // namespace package
