/*
 * Declares the protection edits and the commands built on them. The edits write to the workbook
 * without checking a password, so a caller that skips the commands must do that check itself.
 */
#pragma once

// Sheet and workbook-structure protection: protect, unprotect (checking the
// password) and toggle structure protection.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"
#include "model/protection.h"

namespace engine {

struct Engine;

// The refusal given when a sheet that already has a password is protected again.
inline constexpr std::string_view kSheetHasPasswordMessage =
    "The sheet is protected with a password. Unprotect it first (Review › Unprotect Sheet).";

Outcome<nlohmann::json> run_edit_protect_sheet(Engine& engine, size_t sheet,
                                               model::SheetProtection protection);
Outcome<nlohmann::json> run_edit_unprotect_sheet(Engine& engine, size_t sheet);
// An empty `password` removes the stored one, also when `on` is true.
Outcome<nlohmann::json> run_edit_protect_workbook(Engine& engine, bool on,
                                                  std::optional<model::PasswordHash> password);

namespace commands {
extern const CommandDef kReviewProtectSheet;
extern const CommandDef kReviewUnprotectSheet;
extern const CommandDef kReviewProtectWorkbook;
}  // namespace commands

}  // namespace engine
