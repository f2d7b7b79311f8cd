#include "engine/cmd/review/note_commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/workbook.h"

namespace engine {
namespace {

// The sheet and cell a note command works on: "sheet" (else the prefix of
// "cell", else the active sheet) and "cell" (else the active cell).
struct NoteTarget {
  size_t sheet = 0;
  core::CellRef cell;
};

Outcome<NoteTarget> note_target(const Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto cell = parse_cell_param(engine, params, "cell", sheet.value());
  if (!cell) return std::move(cell).error();
  if (cell.value()) return NoteTarget{sheet.value(), *cell.value()};
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  return NoteTarget{sheet.value(), doc->selection.active};
}

std::string text_param(const nlohmann::json& params) {
  return std::string(params_str(params, "text").value_or(""));
}

std::string author_param(const Engine& engine, const nlohmann::json& params) {
  if (auto author = params_str(params, "author")) return std::string(*author);
  return engine.prefs.user_name;
}

// The comment at the cell in the working copy, or null; "no such sheet" for
// a stale index.
Outcome<model::Comment*> comment_at(EditContext& ctx, size_t sheet_index, core::CellRef cell) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  auto it = sheet.value()->comments.find(cell);
  return it == sheet.value()->comments.end() ? nullptr : &it->second;
}

CommandResult cmd_review_new_note(Engine& engine, const nlohmann::json& params) {
  return add_note_command(engine, params, false);
}

CommandResult cmd_review_new_comment(Engine& engine, const nlohmann::json& params) {
  return add_note_command(engine, params, true);
}

CommandResult cmd_review_reply_comment(Engine& engine, const nlohmann::json& params) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  const NoteTarget at = target.value();
  return run_edit(engine, [&](EditContext& ctx) {
    return reply_comment_body(ctx, at.sheet, at.cell, author_param(engine, params), text_param(params));
  });
}

CommandResult cmd_review_resolve_comment(Engine& engine, const nlohmann::json& params) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  const NoteTarget at = target.value();
  const bool resolved = params_bool(params, "resolved").value_or(true);
  return run_edit(engine,
                  [&](EditContext& ctx) { return resolve_comment_body(ctx, at.sheet, at.cell, resolved); });
}

CommandResult cmd_review_delete_comment(Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  return run_edit(engine,
                  [&](EditContext& ctx) { return delete_comments_body(ctx, sheet.value(), ranges.value()); });
}

CommandResult cmd_review_show_note(Engine& engine, const nlohmann::json& params) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  const NoteTarget at = target.value();
  return run_edit(engine, [&](EditContext& ctx) { return toggle_note_visible_body(ctx, at.sheet, at.cell); });
}

constexpr HandlerBinding kBindings[] = {
    {"review.newNote", cmd_review_new_note},
    {"review.newComment", cmd_review_new_comment},
    {"review.replyComment", cmd_review_reply_comment},
    {"review.resolveComment", cmd_review_resolve_comment},
    {"review.deleteComment", cmd_review_delete_comment},
    {"review.showNote", cmd_review_show_note},
};

}  // namespace

Outcome<nlohmann::json> add_note_body(EditContext& ctx, size_t sheet_index, core::CellRef cell,
                                      std::string author, std::string text, bool threaded) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  model::Comment note;
  note.author = std::move(author);
  note.text = std::move(text);
  note.threaded = threaded;
  sheet.value()->comments.insert_or_assign(cell, std::move(note));
  return nlohmann::json{{"cell", core::cell_ref_text(cell)}};
}

Outcome<nlohmann::json> reply_comment_body(EditContext& ctx, size_t sheet_index, core::CellRef cell,
                                           std::string author, std::string text) {
  auto comment = comment_at(ctx, sheet_index, cell);
  if (!comment) return std::move(comment).error();
  if (!comment.value()) return failed_error(std::string(kNoCommentMessage));
  comment.value()->replies.emplace_back(std::move(author), std::move(text));
  return nlohmann::json();
}

Outcome<nlohmann::json> resolve_comment_body(EditContext& ctx, size_t sheet_index, core::CellRef cell,
                                             bool resolved) {
  auto comment = comment_at(ctx, sheet_index, cell);
  if (!comment) return std::move(comment).error();
  if (comment.value()) comment.value()->resolved = resolved;
  return nlohmann::json();
}

Outcome<nlohmann::json> delete_comments_body(EditContext& ctx, size_t sheet_index,
                                             std::span<const core::RangeRef> ranges) {
  auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet) return std::move(sheet).error();
  std::erase_if(sheet.value()->comments, [&](const auto& entry) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const core::RangeRef& r) { return r.contains(entry.first); });
  });
  return nlohmann::json();
}

Outcome<nlohmann::json> toggle_note_visible_body(EditContext& ctx, size_t sheet_index, core::CellRef cell) {
  auto comment = comment_at(ctx, sheet_index, cell);
  if (!comment) return std::move(comment).error();
  if (comment.value()) comment.value()->visible = !comment.value()->visible;
  return nlohmann::json();
}

CommandResult add_note_command(Engine& engine, const nlohmann::json& params, bool threaded) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  const NoteTarget at = target.value();
  std::string author = author_param(engine, params);
  std::string text = text_param(params);
  return run_edit(engine, [&](EditContext& ctx) {
    return add_note_body(ctx, at.sheet, at.cell, author, text, threaded);
  });
}

std::span<const HandlerBinding> note_handlers() { return kBindings; }

}  // namespace engine
