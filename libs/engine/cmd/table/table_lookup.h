#pragma once

// The two rules every table command shares: which table a call means, and
// which texts may name a table.

#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"

namespace engine {

struct Engine;

struct TableTarget {
  size_t sheet = 0;
  size_t table = 0;
  friend bool operator==(const TableTarget&, const TableTarget&) = default;
};

// The table named by the text `table` (any sheet, ASCII case folded), else
// the first table of the active sheet holding the active cell. A name that
// matches nothing is an error, never replaced by the table under the cursor.
Outcome<TableTarget> find_table_param(const Engine& engine, const nlohmann::json& params);

// True when the text may name a table: it starts with a letter, "_" or "\",
// is no complete A1 address, and holds only letters, digits, "." and "_"
// after that. Whether the name is taken is each command's own test.
bool table_name_check(std::string_view name);

}  // namespace engine
