#pragma once

#include <compare>
#include <cstdint>

namespace model {

// A cell anywhere in a workbook: the sheet's position in `sheets`, then row
// and column from 0. Ordered by sheet, then row, then column.
struct CellKey {
  uint64_t sheet = 0;
  uint32_t row = 0;
  uint32_t col = 0;
  friend constexpr bool operator==(const CellKey&, const CellKey&) = default;
  friend constexpr auto operator<=>(const CellKey&, const CellKey&) = default;
};

}  // namespace model
