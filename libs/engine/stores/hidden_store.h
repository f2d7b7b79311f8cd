#pragma once

// Scripts, custom views and the watch list belong to the workbook, so they
// travel inside it: each is one JSON value held as the string literal of a
// hidden workbook-level defined name, which every format that keeps defined
// names carries without knowing what it holds.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/list_pruning.h"
#include "model/workbook.h"

namespace engine {

inline constexpr std::string_view kScriptStoreKey = "_qv_scripts";
inline constexpr std::string_view kCustomViewStoreKey = "_qv_custom_views";
inline constexpr std::string_view kWatchStoreKey = model::kWatchStoreName;

// Deeper nesting than any store writes; a text past it is damaged (or built
// to exhaust the reader) and reads as empty.
inline constexpr size_t kMaxStoreNesting = 64;

// The value of the first name equal to `key` (case matters). Never fails:
// a missing, unquoted, non-JSON or too deeply nested store is an empty
// object.
nlohmann::json read_hidden_store(const std::vector<model::DefinedName>& names, std::string_view key);

// Replaces every name equal to `key` with one hidden workbook-level name,
// appended last, holding `value` as compact JSON with sorted keys.
void write_hidden_store(model::Workbook& workbook, std::string_view key, const nlohmann::json& value);

// Whether `name` is the key of one of the workbook's stores (these three
// and the scenario store) under ASCII case folding. A saved file keeps one
// defined name per spelling, so a name the person defines may not take one.
bool is_store_key(std::string_view name);

// Why the store `key` cannot be written, or nothing: a workbook-level name
// that differs from the key only in letter case (one received in a file)
// would take its place at the save, which keeps the first of the two.
std::optional<std::string> store_key_clash(const model::Workbook& workbook, std::string_view key);

// The JSON text of a store's formula, or false when the formula is not one
// string literal. Exposed for the readers that rename sheets inside stores.
bool hidden_store_text(std::string_view formula, std::string& text);

// True when the JSON text opens more than `limit` arrays and objects inside
// one another (brackets inside strings do not count).
bool json_nested_deeper_than(std::string_view text, size_t limit);

}  // namespace engine
