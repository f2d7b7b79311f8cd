#pragma once

// Rows' keys, each a list of numbers, named by one number per row: rows with
// equal keys get equal numbers, counting from 0 in the order the keys first
// appear. Finding repeated rows then compares one number, not a list.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace datatools {

// Replaces each key, which must lie below 2^63, with its number among the
// distinct keys, in order of first appearance; returns how many there are.
uint32_t number_keys(std::span<uint64_t> keys);

// The number of each of `rows` rows whose keys are `k` numbers each,
// row-major in `ids`, as number_keys gives it.
std::vector<uint64_t> number_row_keys(std::span<const uint32_t> ids, size_t k, uint32_t rows);

}  // namespace datatools
