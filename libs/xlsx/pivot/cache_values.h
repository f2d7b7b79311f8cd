#pragma once

// How a pivot cache writes single values: the value elements of shared
// items and records, ISO date texts, the labels of date groups, and the
// identity under which equal values share one item.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_serial.h"
#include "core/value.h"
#include "model/pivot.h"

namespace xlsx {

// "2024-01-15T00:00:00" (fractions of a second dropped); none when the
// serial is no date of the system.
std::optional<std::string> date_text(double serial, core::DateSystem system);

// Appends one value element: <n v=".."/>, <s v=".."/>, <b v="1"/>,
// <e v="#N/A"/>, <m/>; with `as_date` a number that is a date becomes
// <d v="2024-01-15T00:00:00"/>. An array stands for its first element.
void append_cache_value_xml(std::string& out, const core::Value& value, core::DateSystem system,
                            bool as_date);

// The group items of a date grouping from `start` to `end` (serials): the
// range labels "<1/15/2024" and ">3/3/2024" around the group's own labels.
std::vector<std::string> date_group_items(core::DateSystem system, model::DateGroup group, double start,
                                          double end);

// The identity of a shared item as bytes: a kind tag, then the number's
// bits (negative zero as zero), the text, the boolean or the error code.
// Values with equal keys are one item. Texts differing only in case are
// items of their own, as they are rows of their own in the report the cache
// is written with (East, EAST and east are three). Written into `key`,
// whose storage is reused.
void shared_item_key(const core::Value& value, std::string& key);

}  // namespace xlsx
