/*
 * Finds commands in the catalogue, decides whether they can run now and turns them into entries
 * for a listing. Each precondition function returns nothing when the command may run, or the text
 * of the reason when it may not. command_unavailable_reason applies the spec's precondition,
 * command_info stores the outcome in an entry, and the list, filter and JSON functions work on
 * those entries. Availability is therefore a snapshot of the engine at the moment the entry was
 * built.
 */
#include "engine/command_lookup.h"

#include <algorithm>

#include "engine/cmd/review/comment_positions.h"
#include "engine/engine.h"

namespace engine {
namespace {

constexpr std::string_view kNoWorkbook = "no workbook open";

// Folds A-Z only and ignores the locale, so bytes of non-ASCII characters have to match exactly.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// The id must match with its case. The result points into the catalogue itself and is null for an
// unknown id, so callers have to test it.
const CommandSpec* find_command(std::string_view id) {
  // About 342 records: a linear scan that compares lengths first is cheaper
  // than keeping an index.
  for (const CommandSpec& spec : command_catalogue()) {
    if (spec.id.size() == id.size() && spec.id == id) return &spec;
  }
  return nullptr;
}

std::optional<std::string_view> always_available(const Engine&) { return std::nullopt; }

std::optional<std::string_view> needs_workbook(const Engine& engine) {
  if (!engine.has_active_document()) return kNoWorkbook;
  return std::nullopt;
}

std::optional<std::string_view> can_undo(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  // Tested before the undo list is read, both to avoid a null document and to report the missing
  // workbook as the reason.
  if (!doc) return kNoWorkbook;
  if (doc->undo.empty()) return "nothing to undo";
  return std::nullopt;
}

std::optional<std::string_view> can_redo(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return kNoWorkbook;
  if (doc->redo.empty()) return "nothing to redo";
  return std::nullopt;
}

std::optional<std::string_view> clipboard_has_data(const Engine& engine) {
  if (!engine.has_active_document()) return kNoWorkbook;
  // Comes after the workbook test, so with neither a workbook nor clipboard data the missing
  // workbook is what gets reported.
  if (!engine.clipboard) return "the clipboard is empty";
  return std::nullopt;
}

std::optional<std::string_view> has_comments(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return kNoWorkbook;
  // The same comments the navigation moves between, so that a command this
  // lets through always finds one.
  if (!has_navigable_comment(*doc->workbook)) return "there are no comments in this workbook";
  return std::nullopt;
}

std::optional<std::string_view> command_unavailable_reason(const CommandSpec& spec, const Engine& engine) {
  // A command without a handler is reported as such whatever the state of the engine. Past this
  // line the precondition is called unchecked, so a spec with a handler needs one.
  if (!spec.handler) return kNotInThisBuild;
  return spec.precondition(engine);
}

CommandInfo command_info(const CommandSpec& spec, const Engine& engine) {
  CommandInfo info;
  info.id = spec.id;
  info.label = spec.label;
  for (std::string_view part : spec.ribbon_path()) info.menu.emplace_back(part);
  if (spec.has_shortcut()) info.shortcut = std::string(spec.shortcut);
  info.params = spec.params;
  if (auto reason = command_unavailable_reason(spec, engine)) {
    info.enabled = false;
    // Copied into a string, so the entry does not depend on the storage behind the returned view.
    info.disabled_reason = std::string(*reason);
  }
  return info;
}

nlohmann::json serialize_command_info(const CommandInfo& info) {
  nlohmann::json j = nlohmann::json::object();
  j["id"] = info.id;
  j["label"] = info.label;
  j["menu"] = info.menu;
  // The shortcut key is always written, as null when there is none, whereas disabled_reason
  // appears only for a disabled command.
  j["shortcut"] = info.shortcut ? nlohmann::json(*info.shortcut) : nlohmann::json(nullptr);
  j["params"] = info.params;
  j["enabled"] = info.enabled;
  if (info.disabled_reason) j["disabled_reason"] = *info.disabled_reason;
  return j;
}

std::vector<CommandInfo> list_command_infos(const Engine& engine) {
  const auto& catalogue = command_catalogue();
  std::vector<CommandInfo> infos;
  infos.reserve(catalogue.size());
  for (const CommandSpec& spec : catalogue) infos.push_back(command_info(spec, engine));
  return infos;
}

// Takes the entries by value, so the caller's list stays intact unless it is moved in. An empty
// search is found at position 0 of any text and keeps every entry.
std::vector<CommandInfo> filter_command_infos(std::vector<CommandInfo> entries, std::string_view search) {
  const std::string needle = lower_ascii(search);
  auto matches = [&](const CommandInfo& info) {
    if (lower_ascii(info.id).find(needle) != std::string::npos) return true;
    if (lower_ascii(info.label).find(needle) != std::string::npos) return true;
    // Menu segments are tested one at a time, so "forecast" finds a command under Data, Forecast,
    // but "data forecast" does not match across the two.
    return std::any_of(info.menu.begin(), info.menu.end(), [&](const std::string& segment) {
      return lower_ascii(segment).find(needle) != std::string::npos;
    });
  };
  std::erase_if(entries, [&](const CommandInfo& info) { return !matches(info); });
  return entries;
}

}  // namespace engine
