#pragma once

// Whether the package a save has put together opens again: the reader reads
// most parts whole, under a cap for one read and a budget for all of them,
// and streams worksheets and the shared strings, which may run past those
// by what their cells or strings earn (package::streamed_part_credit). A
// save refuses what would not open rather than write a file that loses its
// data the next time it is read.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "package/package.h"
#include "package/package_writer.h"
#include "xlsx/package_names.h"

namespace xlsx {

// `streamed_cells`: the streamed parts by name, with the number of cells
// (or strings) each one holds. The error names the part, its size and the
// limit it passes.
XlsxStatus check_package_readable(const package::PackageContents& parts,
                                  const std::unordered_map<std::string, uint64_t>& streamed_cells,
                                  const package::PackageLimits& limits = {});

}  // namespace xlsx
