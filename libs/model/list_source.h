#pragma once

// The source of a list validation holds the items themselves or a formula
// whose values are the items. A rule read from a file has the file's two
// forms: the quoted text "Red,Green,Blue" (a quote inside doubled) or a
// formula, which the reader marks with "=". A rule set by the command is
// stored as typed, without the "=": a reference or a name is a formula,
// anything else is the items. Every reader and writer of the source asks
// these functions, so that the drop-down, the check and the saved file mean
// the same list.

#include <string>
#include <string_view>

namespace model {

// Whether the source is a formula to evaluate rather than items.
bool list_source_is_formula(std::string_view source);

// The items of a source that is not a formula, comma-separated as typed:
// the quoted form loses its outer quotes and its inner quotes are single.
std::string list_source_items_text(std::string_view source);

// The quoted form of comma-separated items, as a file stores them.
std::string quoted_list_items(std::string_view items);

}  // namespace model
