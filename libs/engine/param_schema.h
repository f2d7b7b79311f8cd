#pragma once

// The parameters a command accepts, checked before its handler runs, so that
// a misspelled key or a count out of range is refused rather than silently
// ignored while the command reports success. Each schema is compiled once
// from the command's definition.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

// A key whose value the check refuses when it is of another type.
struct TypedParam {
  std::string_view key;
  ParamType type;
  uint64_t max;                       // Count only
  std::span<const ParamDef> members;  // see ParamDef::members
};

struct ParamSchema {
  // Every key the command reads, aliases included, in the order messages
  // list them.
  std::span<const std::string_view> keys;
  // The keys of a type other than Any or with members, in the same order.
  std::span<const TypedParam> typed;
};

// A definition's parameters flattened for the check and the listing.
struct CompiledParams {
  std::vector<std::string_view> keys;
  std::vector<TypedParam> typed;
  std::string text;  // the catalogue's parameter text
  ParamSchema schema() const { return {keys, typed}; }
};
CompiledParams compile_params(const CommandDef& def);

// The keys a parameter text documents: names at the start of a member of a
// top-level "{...}" group, before any "→" that starts the answer.
std::set<std::string> documented_param_keys(std::string_view doc);

// The schema of a strict command, or null for one whose parameters are not
// checked here (its handler reads what it knows and ignores the rest).
const ParamSchema* param_schema_for(std::string_view id);

// InvalidParams with the command id as subject: "unknown parameter `{key}`;
// expected one of: {keys}", or "`{key}` must be …" naming what its type
// holds ("a whole number from 0 to {max}", "(0 or more)" for
// kAnyWholeNumber; "a text (A1 reference)"; "true or false"; ...). A member
// of an object parameter is named by its path from the parameter
// (`rule.stdDev`, `keys[1].order`). Parameters that are not an object hold
// no members to check; a null member is an absent one.
std::optional<EngineError> check_params(std::string_view id, const ParamSchema& schema,
                                        const nlohmann::json& params);

}  // namespace engine
