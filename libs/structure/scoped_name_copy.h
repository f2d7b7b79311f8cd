#pragma once

// The defined names that go with a copied sheet: every name scoped to the
// source sheet, scoped to the copy instead, with references to the source
// sheet turned into references to the copy.

#include <cstddef>
#include <string_view>
#include <vector>

#include "model/workbook.h"

namespace structure {

// One new name per name scoped to `source_sheet`, in stored order; others are
// skipped. A formula that parses is printed back (A1) with every reference
// to `source_name` (ASCII case folded) naming `new_name`; one that does not
// parse is kept as it is. Name, comment and hidden flag are kept.
std::vector<model::DefinedName> copy_sheet_scoped_names(const std::vector<model::DefinedName>& names,
                                                        size_t source_sheet, size_t new_sheet,
                                                        std::string_view source_name,
                                                        std::string_view new_name);

}  // namespace structure
