#pragma once

// The metadata file beside each recovery copy: one flat JSON object of texts
// and unsigned numbers, written without white space and read back strictly.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace desktop {

using FlatJsonValue = std::variant<std::string, uint64_t>;

// Texts keep bytes that are not valid UTF-8 (file names are bytes), which
// parse_flat_json_object gives back.
std::string write_flat_json_object(const std::vector<std::pair<std::string, FlatJsonValue>>& members);

// None unless the text starts with "{" and holds only string keys with string
// or unsigned integer values; anything after the closing brace is ignored.
std::optional<std::map<std::string, FlatJsonValue>> parse_flat_json_object(std::string_view text);
// Reads one JSON string starting at text[pos] (a quotation mark), advancing pos.
std::optional<std::string> parse_json_string(std::string_view text, size_t& pos);

}  // namespace desktop
