#pragma once

// The Defined Names commands: define or edit a name (renaming its uses),
// delete names, list them with their values, and make names from labels.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "structure/name_rules.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kInvalidNameMessage = "The name that you entered is not valid.";
inline constexpr std::string_view kBadNameFormulaMessage = "There's a problem with this formula.";
inline constexpr std::string_view kNameExistsMessage =
    "The name entered already exists. Enter a unique name.";

// A name and its scope: none is the workbook.
struct NameKey {
  std::string name;
  std::optional<size_t> scope;
};

// Which scopes a deletion reaches.
struct NameScopeChoice {
  bool any = false;
  std::optional<size_t> scope;  // when not `any`
};

// Replaces the entry `previous` (renaming its uses when the name changed
// other than in letter case) and any entry of the new name and scope, then
// appends the new definition. Returns {name, refersTo}.
Outcome<nlohmann::json> run_edit_define_name(Engine& engine, const std::optional<NameKey>& previous,
                                             const std::string& name, std::optional<size_t> scope,
                                             const std::string& formula, const std::string& comment);
// Fails with "no such name" when nothing matched.
Outcome<nlohmann::json> run_edit_delete_name(Engine& engine, std::string_view name, NameScopeChoice choice);
// Appends each candidate as a workbook-level name, replacing one of its name.
// Returns {created, skipped}.
Outcome<nlohmann::json> run_edit_names_from_selection(Engine& engine,
                                                      std::span<const structure::NameCandidate> fresh,
                                                      std::span<const std::string> skipped);

namespace commands {
extern const CommandDef kFormulasDefineName;
extern const CommandDef kFormulasDeleteName;
extern const CommandDef kFormulasNameManager;
extern const CommandDef kFormulasCreateFromSelection;
}  // namespace commands

}  // namespace engine
