#include "functions/registry.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ascii.h"
#include "core/text_space.h"
#include "functions/module_tables.h"

namespace functions {
namespace {

struct Registry {
  std::vector<FunctionSpec> rows;
  std::unordered_map<std::string_view, size_t> index;  // name -> position in rows
};

Registry build_function_table() {
  Registry registry;
  using Builder = std::vector<FunctionSpec> (*)();
  static constexpr Builder kBuilders[] = {
      math_function_specs,        statistical_function_specs, forecast_function_specs,
      text_function_specs,        date_function_specs,        lookup_function_specs,
      dynamic_function_specs,     financial_function_specs,   information_function_specs,
      engineering_function_specs, database_function_specs,
  };
  for (Builder build : kBuilders) {
    std::vector<FunctionSpec> rows = build();
    registry.rows.insert(registry.rows.end(), rows.begin(), rows.end());
  }
  registry.index.reserve(registry.rows.size());
  // emplace keeps the first row of a repeated name.
  for (size_t i = 0; i < registry.rows.size(); ++i) registry.index.emplace(registry.rows[i].name, i);
  return registry;
}

// Built under the language's one-time initialisation of function-local
// statics: concurrent first callers wait, later callers read without locking.
const Registry& registry() {
  static const Registry instance = build_function_table();
  return instance;
}

// Longer than any registry name; a longer normalised name cannot match.
constexpr size_t kMaxNameBytes = 64;

bool starts_with_prefix(std::string_view name) {
  return core::ascii_istarts_with(name, "_XLFN.") || core::ascii_istarts_with(name, "_XLWS.");
}

}  // namespace

namespace {

const FunctionSpec* look_up_function(std::string_view name) {
  name = core::trim_white_space(name);
  // Testing the prefixes without case before upper-casing is the same as
  // testing them after it, and leaves less text to copy.
  while (name.size() >= 6 && starts_with_prefix(name)) name.remove_prefix(6);
  if (name.size() > kMaxNameBytes) return nullptr;
  char upper[kMaxNameBytes];
  for (size_t i = 0; i < name.size(); ++i) upper[i] = core::ascii_upper(name[i]);

  const Registry& r = registry();
  auto it = r.index.find(std::string_view(upper, name.size()));
  if (it == r.index.end() || it->second >= r.rows.size()) return nullptr;
  return &r.rows[it->second];
}

// Every evaluation of a call asks for its function by the name as written.
// The registry never changes, so each thread keeps the answers for recent
// names exactly as spelled (unknown names too), and a formula recalculated a
// million times looks its name up once.
constexpr size_t kCachedNameBytes = 32;
constexpr size_t kNameCacheSlots = 256;  // indexed by the top byte of a mix of the name

struct CachedName {
  uint64_t words[kCachedNameBytes / 8];
  uint32_t size = 0;  // 0: the slot is free
  const FunctionSpec* spec = nullptr;
};

}  // namespace

const FunctionSpec* find_function(std::string_view name) {
  if (name.empty() || name.size() > kCachedNameBytes) return look_up_function(name);
  uint64_t words[kCachedNameBytes / 8] = {};
  std::memcpy(words, name.data(), name.size());
  const uint64_t mixed = (words[0] ^ (words[1] * 0x9E3779B97F4A7C15ull) ^ (words[2] * 0xC2B2AE3D27D4EB4Full) ^
                          (words[3] * 0x165667B19E3779F9ull) ^ name.size()) *
                         0xFF51AFD7ED558CCDull;
  thread_local CachedName cache[kNameCacheSlots];
  CachedName& slot = cache[mixed >> 56];
  if (slot.size == name.size() && std::memcmp(slot.words, words, sizeof words) == 0) return slot.spec;
  const FunctionSpec* spec = look_up_function(name);
  std::memcpy(slot.words, words, sizeof words);
  slot.size = uint32_t(name.size());
  slot.spec = spec;
  return spec;
}

std::span<const FunctionSpec> all_functions() { return registry().rows; }

}  // namespace functions
