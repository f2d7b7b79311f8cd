#pragma once

// Small list-to-list routines behind the fill series generator: matching
// texts against a list, short forms of names, the values of source items and
// one plan per source item.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_serial.h"
#include "core/value.h"
#include "fill/series.h"

namespace model {
struct StyleTable;
}

namespace fill {

// Per text, the index of the first entry of the same byte length that equals
// it with ASCII letters compared without case ("JAN" finds "Jan"); none when
// no entry matches.
std::vector<std::optional<size_t>> custom_list_positions(std::span<const std::string_view> texts,
                                                         std::span<const std::string> list);

// Per name, its first three bytes when it is longer and its fourth byte
// begins a character; otherwise the whole name.
std::vector<std::string> abbreviate_names(std::span<const std::string_view> names);

// The number-format code of an item's style: the stored cell's style index,
// style 0 without a stored cell, resolved through style_at.
std::string_view source_item_format_code(const FillSourceItem& item, const model::StyleTable& styles);

// Per item, the plan detected from that item alone in its own number format.
std::vector<SeriesPlan> fill_series_per_source(std::span<const FillSourceItem> items,
                                               const CustomLists& custom_lists, core::DateSystem system,
                                               const model::StyleTable& styles);

}  // namespace fill
