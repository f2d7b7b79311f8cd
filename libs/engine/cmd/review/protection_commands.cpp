/*
 * Handles the commands that protect and unprotect a sheet and that switch structure protection of
 * the workbook on or off. Each handler first reads the active document without changing it,
 * settles whether the request is allowed, and hashes or checks the password. It then passes a
 * finished value to its run_edit_* function, which writes to the workbook inside run_edit. The
 * run_edit_* functions look at no password themselves, so the checks in the handlers have to come
 * first. The command definitions at the end tie each id to its handler.
 */
#include "engine/cmd/review/protection_commands.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/protection/protection_password.h"
#include "engine/transaction.h"
#include "model/table.h"

namespace engine {
namespace {

// A password counts only as a JSON string; none otherwise.
std::optional<std::string_view> password_param(const nlohmann::json& params) {
  return params_str(params, "password");
}

// A flag that is absent, or that params_bool can't read, counts as false, so only what the caller
// switches on is stored as allowed.
bool flag_param(const nlohmann::json& params, std::string_view key) {
  return params_bool(params, key).value_or(false);
}

// Puts a whole new protection record on the sheet. A sheet already protected without a password
// may be protected again, and the new record then replaces the old one with all its flags.
CommandResult cmd_review_protect_sheet(Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  // An index past the last sheet skips this check; the lookup inside run_edit_protect_sheet deals
  // with it.
  if (sheet.value() < wb.sheets.size()) {
    const std::optional<model::SheetProtection>& current = wb.sheets[sheet.value()]->protection;
    // A password can be held in either of two fields, and either one blocks the command: storing
    // the new record would drop the old password along with the old flags.
    if (current && (current->password || current->password_hash))
      return failed_error(std::string(kSheetHasPasswordMessage));
  }
  // Selecting cells stays allowed whatever the caller sends; the other permissions come from the
  // parameters.
  model::SheetProtection record;
  record.select_locked = true;
  record.select_unlocked = true;
  record.format_cells = flag_param(params, "formatCells");
  record.format_columns = flag_param(params, "formatColumns");
  record.format_rows = flag_param(params, "formatRows");
  record.insert_columns = flag_param(params, "insertColumns");
  record.insert_rows = flag_param(params, "insertRows");
  record.delete_columns = flag_param(params, "deleteColumns");
  record.delete_rows = flag_param(params, "deleteRows");
  record.sort = flag_param(params, "sort");
  record.autofilter = flag_param(params, "autofilter");
  // An empty string is the same as no password: the record is stored with its password field
  // unset.
  if (const std::optional<std::string_view> password = password_param(params);
      password && !password->empty()) {
    // Hashing comes before the edit starts, so when it fails the sheet keeps the protection it
    // had.
    core::Result<model::PasswordHash> hash = protection::hash_protection_password(*password);
    if (!hash) return failed_error(hash.error());
    record.password = std::move(hash).value();
  }
  return run_edit_protect_sheet(engine, sheet.value(), std::move(record));
}

// Checks the password against the stored record, then clears that record. On a sheet without
// protection there is nothing to check, and the edit resets an optional that is already empty.
CommandResult cmd_review_unprotect_sheet(Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  if (sheet.value() < wb.sheets.size()) {
    if (const std::optional<model::SheetProtection>& current = wb.sheets[sheet.value()]->protection) {
      // A missing password is checked as an empty one. The check answers with a refusal text, or
      // with nothing when the password is accepted, and that text becomes the command's error
      // unchanged.
      if (std::optional<std::string> refusal =
              protection::check_sheet_password(*current, password_param(params).value_or("")))
        return failed_error(std::move(*refusal));
    }
  }
  return run_edit_unprotect_sheet(engine, sheet.value());
}

CommandResult cmd_review_protect_workbook(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const bool current = wb.protected_structure;
  const std::optional<bool> on = params_bool(params, "on");
  // An empty optional never equals a bool, so a call without `on` always gets past this line and
  // toggles. With `on` equal to the present state the command answers at once: no edit runs, and a
  // password sent along is not read.
  if (on == current) return nlohmann::json{{"on", current}};
  const bool target = on.value_or(!current);
  // Stays empty when protection is switched off, so the edit also clears the stored password.
  std::optional<model::PasswordHash> password;
  if (!target) {
    // Only switching off asks for the password, and only when one was stored.
    if (wb.structure_password) {
      if (std::optional<std::string> refusal =
              protection::check_password(*wb.structure_password, password_param(params).value_or("")))
        return failed_error(std::move(*refusal));
    }
  } else if (const std::optional<std::string_view> text = password_param(params); text && !text->empty()) {
    core::Result<model::PasswordHash> hash = protection::hash_protection_password(*text);
    if (!hash) return failed_error(hash.error());
    password = std::move(hash).value();
  }
  return run_edit_protect_workbook(engine, target, std::move(password));
}

}  // namespace

// Stores the record as given, over any earlier one, and answers with a null JSON value. The
// callback moves the record out, so it can deliver it only once.
Outcome<nlohmann::json> run_edit_protect_sheet(Engine& engine, size_t sheet_index,
                                               model::SheetProtection record) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    sheet.value()->protection = std::move(record);
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_unprotect_sheet(Engine& engine, size_t sheet_index) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    sheet.value()->protection.reset();
    return nlohmann::json();
  });
}

// Writes the flag and the password together, so the two can't drift apart: an empty `password`
// erases the stored one, whichever way `on` goes.
Outcome<nlohmann::json> run_edit_protect_workbook(Engine& engine, bool on,
                                                  std::optional<model::PasswordHash> password) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    ctx.workbook.protected_structure = on;
    ctx.workbook.structure_password = std::move(password);
    return nlohmann::json{{"on", on}};
  });
}

namespace commands {

// The flag names are the very keys cmd_review_protect_sheet looks up. A new permission needs an
// entry here and a flag_param line there.
constexpr ParamDef kReviewProtectSheetParams[] = {
    {.name = "password", .type = ParamType::TextOnly},  {.name = "formatCells", .type = ParamType::Flag},
    {.name = "formatColumns", .type = ParamType::Flag}, {.name = "formatRows", .type = ParamType::Flag},
    {.name = "insertRows", .type = ParamType::Flag},    {.name = "insertColumns", .type = ParamType::Flag},
    {.name = "deleteRows", .type = ParamType::Flag},    {.name = "deleteColumns", .type = ParamType::Flag},
    {.name = "sort", .type = ParamType::Flag},          {.name = "autofilter", .type = ParamType::Flag},
    {.name = "sheet", .type = ParamType::Sheet},
};
// The extern declaration in the header gives this constant external linkage; a namespace-level
// const would otherwise be local to this source. The handler has internal linkage and is reached
// from elsewhere through this definition.
const CommandDef kReviewProtectSheet = {
    .id = "review.protectSheet",
    .label = "Protect Sheet…",
    .ribbon = {"Review", "Protect"},
    .doc =
        R"~({password?, formatCells?, formatColumns?, formatRows?, insertRows?, insertColumns?, deleteRows?, deleteColumns?, sort?, autofilter?})~",
    .params = kReviewProtectSheetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_protect_sheet,
};

constexpr ParamDef kReviewUnprotectSheetParams[] = {
    {.name = "password", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kReviewUnprotectSheet = {
    .id = "review.unprotectSheet",
    .label = "Unprotect Sheet",
    .ribbon = {"Review", "Protect"},
    .doc = R"~({password?})~",
    .params = kReviewUnprotectSheetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_unprotect_sheet,
};

// `on` is not marked required, because leaving it out means toggle.
constexpr ParamDef kReviewProtectWorkbookParams[] = {
    {.name = "on", .type = ParamType::Flag},
    {.name = "password", .type = ParamType::TextOnly},
};
const CommandDef kReviewProtectWorkbook = {
    .id = "review.protectWorkbook",
    .label = "Protect Workbook",
    .ribbon = {"Review", "Protect"},
    .doc =
        R"~({on?: bool (default: toggle), password?} (structure protection; unprotecting needs the password when one was set))~",
    .params = kReviewProtectWorkbookParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_protect_workbook,
};

}  // namespace commands

}  // namespace engine
