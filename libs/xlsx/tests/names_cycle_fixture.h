#pragma once

// A workbook of defined names in one cycle, each referring to the next
// (nm_i = nm_(i+1)+1), for timing saves of names that use names.

#include <string>

#include "model/workbook.h"

namespace xlsx_test {

inline model::Workbook names_in_a_cycle(size_t count) {
  model::Workbook wb = model::new_workbook_model();
  auto& names = wb.names.mut();
  names.reserve(count);
  for (size_t i = 0; i < count; ++i)
    names.push_back(model::DefinedName{"nm_" + std::to_string(i), std::nullopt,
                                       "nm_" + std::to_string((i + 1) % count) + "+1", "", false});
  return wb;
}

}  // namespace xlsx_test
