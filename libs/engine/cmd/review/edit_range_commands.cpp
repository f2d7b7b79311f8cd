/*
 * Serves one command whose `action` chooses between listing, adding, modifying, deleting and
 * unlocking. The handler checks the sheet, the action and the protection state first, then builds
 * the complete new entry, so bad input is refused before a transaction starts. The run_edit_*
 * functions then change the sheet's list by index inside run_edit. Unlocking changes no workbook:
 * it records a sheet name and title pair on the document. A successful action answers with the
 * current list of ranges.
 */
#include "engine/cmd/review/edit_range_commands.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/protection/edit_ranges.h"
#include "engine/protection/protection_password.h"
#include "engine/transaction.h"
#include "formula/char_class.h"

namespace engine {
namespace {

// Passed as the command name in the invalid-parameter errors below; it has to match the `.id` of
// the definition at the end.
constexpr std::string_view kCommand = "review.allowEditRanges";

// A string trimmed of white space; none when absent, not a string or blank.
std::optional<std::string> trimmed_param(const nlohmann::json& params, std::string_view key) {
  const std::optional<std::string_view> text = params_str(params, key);
  if (!text) return std::nullopt;
  const std::string_view trimmed = formula::trim_unicode_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Gives an index and not a reference, because the modify and delete edits address the entry by
// position in their own working copy. A missing title and an unknown one get different messages.
Outcome<size_t> entry_by_title(std::span<const model::EditRange> entries,
                               const std::optional<std::string>& title) {
  if (!title) return invalid_params_error(kCommand, "missing `title`");
  if (std::optional<size_t> index = protection::find_edit_range_by_title(entries, *title)) return *index;
  return invalid_params_error_owned(kCommand, "no range titled `" + *title + "`");
}

EngineError duplicate_title_error(std::string_view title) {
  return invalid_params_error_owned(kCommand, "a range titled `" + std::string(title) + "` already exists");
}

// Carries a hashing failure into the engine's error type, so the handler can return it like its
// other errors.
Outcome<model::PasswordHash> hash_or_error(std::string_view password) {
  core::Result<model::PasswordHash> hash = protection::hash_protection_password(password);
  if (!hash) return failed_error(hash.error());
  return std::move(hash).value();
}

CommandResult cmd_review_allow_edit_ranges(Engine& engine, const nlohmann::json& params) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  Outcome<Document*> doc_outcome = active_document(engine);
  if (!doc_outcome || !doc_outcome.value()->workbook) return no_workbook_error();
  Document& doc = *doc_outcome.value();
  const size_t s = sheet_index.value();
  if (s >= doc.workbook->sheets.size()) return failed_error("no such sheet");

  // Without a textual `action` the command lists. The names are compared exactly, so "Add" is
  // refused as unknown.
  const std::string action(params_str(params, "action").value_or("list"));
  const std::optional<std::string> title = trimmed_param(params, "title");
  if (action != "list" && action != "add" && action != "modify" && action != "delete" && action != "unlock")
    return invalid_params_error_owned(kCommand, "unknown action `" + action + "`");

  // Keeps the sheet alive while a transaction replaces the workbook.
  const WorkbookPtr before = doc.workbook;
  // `sheet`, `entries` and `found` all refer into `before`, so they go on showing the state from
  // before the edit.
  const model::Sheet& sheet = *before->sheets[s];
  const std::span<const model::EditRange> entries = sheet.edit_ranges;
  // Listing and unlocking remain possible on a protected sheet; only the three actions that change
  // the list are refused.
  if ((action == "add" || action == "modify" || action == "delete") && sheet.protection)
    return failed_error(std::string(kUnprotectToChangeRangesMessage));

  auto answer = [&]() -> CommandResult {
    // Reads doc.workbook afresh. Using `sheet` here would answer with the old list after an add,
    // modify or delete.
    const model::Sheet& now = *doc.workbook->sheets[s];
    return protection::edit_ranges_json(now.name, now.edit_ranges, doc.unlocked_ranges);
  };

  if (action == "add") {
    // Without a title one is generated, with 1 passed as the starting number. The duplicate check
    // covers typed and generated titles alike.
    const std::string new_title = title ? *title : protection::unique_edit_range_title(1, entries);
    if (protection::find_edit_range_by_title(entries, new_title)) return duplicate_title_error(new_title);
    // Everything that can be refused, ranges and password hash included, is worked out before the
    // edit, so an error up to then leaves the workbook as it was.
    auto ranges = resolve_ranges(engine, params);
    if (!ranges) return std::move(ranges).error();
    model::EditRange entry;
    entry.title = new_title;
    entry.ranges = std::move(ranges).value();
    // An absent or empty password leaves the new range without one, and only the hash is stored in
    // the entry.
    if (const std::optional<std::string_view> password = params_str(params, "password");
        password && !password->empty()) {
      auto hash = hash_or_error(*password);
      if (!hash) return std::move(hash).error();
      entry.password = std::move(hash).value();
    }
    auto done = run_edit_edit_range_add(engine, s, std::move(entry));
    if (!done) return std::move(done).error();
    return answer();
  }
  if (action == "list") return answer();

  // The remaining actions need an existing entry, which is why add and list are finished before
  // this lookup.
  auto index = entry_by_title(entries, title);
  if (!index) return std::move(index).error();
  const model::EditRange& found = entries[index.value()];

  if (action == "delete") {
    auto done = run_edit_edit_range_delete(engine, s, index.value());
    if (!done) return std::move(done).error();
    return answer();
  }
  if (action == "unlock") {
    // A range without a password needs no unlocking, so the list is returned and nothing is
    // recorded.
    if (!found.password) return answer();
    // check_password returns the reason for refusal, so an empty result means the password was
    // accepted. A missing password is checked as empty text.
    if (std::optional<std::string> refusal =
            protection::check_password(*found.password, params_str(params, "password").value_or("")))
      return failed_error(std::move(*refusal));
    // The pair holds names and not an index, so deleting an earlier entry does not make it point
    // at another range. Unlocking the same range twice adds it once.
    std::pair<std::string, std::string> pair{sheet.name, found.title};
    if (std::find(doc.unlocked_ranges.begin(), doc.unlocked_ranges.end(), pair) == doc.unlocked_ranges.end())
      doc.unlocked_ranges.push_back(std::move(pair));
    return answer();
  }

  // modify
  model::EditRange changed = found;
  // A missing or blank `newTitle` keeps the present title.
  if (const std::optional<std::string> new_title = trimmed_param(params, "newTitle")) {
    if (protection::next_edit_range_with_title(entries, index.value(), *new_title))
      return duplicate_title_error(*new_title);
    changed.title = *new_title;
  }
  // There are three cases: no `password` keeps the stored hash, an empty one removes it, and other
  // text is hashed and replaces it.
  if (const std::optional<std::string_view> password = params_str(params, "password")) {
    if (password->empty()) {
      changed.password.reset();
    } else {
      auto hash = hash_or_error(*password);
      if (!hash) return std::move(hash).error();
      changed.password = std::move(hash).value();
    }
  }
  // resolve_ranges can work without a `range`, as add relies on, so the key is tested first;
  // otherwise a plain rename could replace the stored ranges.
  if (params.is_object() && params.contains("range")) {
    auto ranges = resolve_ranges(engine, params);
    if (!ranges) return std::move(ranges).error();
    changed.ranges = std::move(ranges).value();
  }
  auto done = run_edit_edit_range_modify(engine, s, index.value(), std::move(changed));
  if (!done) return std::move(done).error();
  return answer();
}

}  // namespace

// Appends without looking at titles or protection, so the caller must have checked both. The
// lambda moves `entry` away and can therefore run only once. The null result carries nothing; the
// handler builds its own answer.
Outcome<nlohmann::json> run_edit_edit_range_add(Engine& engine, size_t sheet_index, model::EditRange entry) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    sheet.value()->edit_ranges.push_back(std::move(entry));
    return nlohmann::json();
  });
}

// Replaces the whole entry, so the caller passes a full copy with its changes made. An index past
// the end changes nothing and still succeeds.
Outcome<nlohmann::json> run_edit_edit_range_modify(Engine& engine, size_t sheet_index, size_t index,
                                                   model::EditRange entry) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    std::vector<model::EditRange>& list = sheet.value()->edit_ranges;
    if (index < list.size()) list[index] = std::move(entry);
    return nlohmann::json();
  });
}

// Later entries move down one place: deleting index 1 of three puts the old entry 2 at index 1.
// Indices found before the delete must not be used after it.
Outcome<nlohmann::json> run_edit_edit_range_delete(Engine& engine, size_t sheet_index, size_t index) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    std::vector<model::EditRange>& list = sheet.value()->edit_ranges;
    if (index < list.size()) list.erase(list.begin() + std::ptrdiff_t(index));
    return nlohmann::json();
  });
}

namespace commands {

constexpr ParamDef kReviewAllowEditRangesParams[] = {
    {.name = "action", .type = ParamType::TextOnly},   {.name = "title", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference},   {.name = "password", .type = ParamType::TextOnly},
    {.name = "newTitle", .type = ParamType::TextOnly}, {.name = "sheet", .type = ParamType::Sheet},
    {.name = "cell", .type = ParamType::Reference},
};
// Undo concerns add, modify and delete, which go through run_edit; list and unlock start no
// transaction.
const CommandDef kReviewAllowEditRanges = {
    .id = "review.allowEditRanges",
    .label = "Allow Edit Ranges…",
    .ribbon = {"Review", "Protect"},
    .doc =
        R"~({action?: list (default) | add | modify | delete | unlock, title?, range?, password?, newTitle?, sheet?} → ranges)~",
    .params = kReviewAllowEditRangesParams,
    .undo = true,
    .handler = cmd_review_allow_edit_ranges,
};

}  // namespace commands

}  // namespace engine
