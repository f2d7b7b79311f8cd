#pragma once

// JSON has one number type: 2, 2.0 and 2e0 are the same number. The reader
// keeps the forms apart (an integer or a floating-point value), so a caller
// that wrote a whole number as 2.0 would otherwise be refused where a whole
// number is asked. These rules read the number, not its spelling.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace core {

// The value as a whole number from 0 up, whatever its spelling: 5, 5.0 and
// 5e0 are read; -5, 5.5, a text and a number past 2^64 are not.
std::optional<uint64_t> json_nonnegative_whole(const nlohmann::json& value);

// Every floating-point number inside `value` (members and elements, at any
// depth) that holds a whole value within the integer range is stored as
// an integer, so that every later reader sees it as one. Other numbers,
// -0.0 among them, stay as they are.
void store_whole_numbers_as_integers(nlohmann::json& value);

}  // namespace core
