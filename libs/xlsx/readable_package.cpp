/*
 * Measures each part against a per-part cap and the sum of all parts against a package budget,
 * returning the first limit exceeded. Streamed parts earn a credit from their cell count, which
 * raises their own cap and lowers what they charge to the budget.
 */
#include "xlsx/readable_package.h"

#include <fmt/format.h>

#include <algorithm>

namespace xlsx {

XlsxStatus check_package_readable(const package::PackageContents& parts,
                                  const std::unordered_map<std::string, uint64_t>& streamed_cells,
                                  const package::PackageLimits& limits) {
  uint64_t charged = 0;
  for (const auto& [name, bytes] : parts.parts) {
    uint64_t size = bytes.size();
    // A part copied from another archive may have no bytes in the list, so its stored size takes
    // precedence.
    if (auto stored = parts.stored_parts.find(name); stored != parts.stored_parts.end() && stored->second)
      size = stored->second->size;
    const auto cells = streamed_cells.find(name);
    const uint64_t credit = cells == streamed_cells.end() ? 0 : package::streamed_part_credit(cells->second);
    const uint64_t cap = limits.max_part_bytes + credit;
    if (size > cap)
      return XlsxError::too_large(fmt::format(
          "{} would take {} bytes, more than a workbook part can hold and still be opened ({} bytes)", name,
          size, cap));
    // The minimum keeps the unsigned subtraction from wrapping: size 100 with credit 30 charges
    // 70, size 20 charges 0.
    charged += size - std::min(size, credit);
  }
  if (charged > limits.max_package_bytes)
    return XlsxError::too_large(
        fmt::format("the workbook's parts would take {} bytes, more than a workbook can hold and still be "
                    "opened ({} bytes)",
                    charged, limits.max_package_bytes));
  return {};
}

}  // namespace xlsx
