#pragma once

// Finding a database function's field column by its header.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/value.h"

namespace functions {

// The column of the first header (row 0) equal to `field`: both texts trimmed
// of white space, a text header compared without case, a number header by
// its General text exactly, a logical header as the text TRUE or FALSE
// without case. Headers of other kinds never match; none when nothing
// matches or the database is empty.
std::optional<size_t> find_database_field(const core::Array& database, std::string_view field);

}  // namespace functions
