#pragma once

// Which field a name written in a calculated field's formula stands for.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pivot {

// The stored name (surrounding spaces kept) of the source field, else of the
// first 256 calculated fields, that the written name names: both trimmed,
// ASCII letters compared without case.
std::optional<std::string> calc_field_name_resolver(std::string_view written,
                                                    std::span<const std::string> source_fields,
                                                    std::span<const std::string> calculated_fields);

}  // namespace pivot
