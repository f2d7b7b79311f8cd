#pragma once

// The one entry into the XLSX writer: a workbook to the bytes of an XLSX,
// XLSM, XLTX or XLTM package, with the notices of what the save could not
// carry over. The caller writes the bytes to disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/workbook.h"
#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace xlsx {

// The kind of the main part, chosen from the file extension. Only the
// macro-enabled kinds (Xlsm, Xltm) carry a VBA project.
enum class PackageKind : uint8_t { Xlsx, Xlsm, Xltx, Xltm };

// Looks only at the file name's extension, ASCII case ignored; anything
// other than "xlsm", "xltx" or "xltm" gives Xlsx.
PackageKind package_kind_for_path(std::string_view path);
std::string_view workbook_content_type(PackageKind kind);
inline bool is_macro_enabled(PackageKind kind) {
  return kind == PackageKind::Xlsm || kind == PackageKind::Xltm;
}

struct SavedPackage {
  std::string bytes;
  // What was left out of the package (dropped macros, unwritable kept
  // content), each once, in the order met.
  std::vector<std::string> notices;
};

// Fails with Invalid, before anything is built, for a workbook without
// sheets, a cell holding both a picture and a formula, or a sheet name the
// format cannot hold; passes on errors of the cell-picture and archive
// writers. The same workbook always gives the same bytes.
XlsxResult<SavedPackage> write_xlsx_package(const model::Workbook& workbook, PackageKind kind);

}  // namespace xlsx
