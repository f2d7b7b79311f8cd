/*
 * Creates, answers, resolves, shows and deletes the comments attached to cells. Notes and threaded
 * comments are the same record, kept in one map by cell and told apart by the `threaded` flag. A
 * handler turns its params into a sheet with a cell or ranges, then calls a run_edit_* function
 * that changes the working copy in a transaction. When the cell has no comment, a reply fails,
 * while resolving and showing succeed without a change.
 */
#include "engine/cmd/review/note_commands.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/comments.h"
#include "model/workbook.h"

namespace engine {
namespace {

// The sheet and cell a note command works on: "sheet" (else the prefix of
// "cell", else the active sheet) and "cell" (else the active cell).
struct NoteTarget {
  size_t sheet = 0;
  core::CellRef cell;
};

// The sheet is settled first because parsing the cell needs it.
Outcome<NoteTarget> note_target(const Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto cell = parse_cell_param(engine, params, "cell", sheet.value());
  if (!cell) return std::move(cell).error();
  // The outcome wraps an optional: an error means `cell` could not be used, and an empty value
  // means it was not given.
  if (cell.value()) return NoteTarget{sheet.value(), *cell.value()};
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  // The active cell's row and column are used on the resolved sheet, even when that is not the
  // active one. With B3 active and `sheet` naming another sheet, the target is B3 there.
  return NoteTarget{sheet.value(), doc->selection.active};
}

// Missing text becomes an empty string here; the definitions mark `text` as required, but this
// function does not refuse its absence.
std::string note_text_param(const nlohmann::json& params) {
  return std::string(params_str(params, "text").value_or(""));
}

// The user name from the preferences stands in only when `author` is absent; an author given as
// empty text is kept.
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
  // A missing comment is a success holding null, so callers test the outcome first and then the
  // pointer. The pointer leads into the sheet's map and is meant for use inside the same edit.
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
  return run_edit_reply_comment(engine, target.value().sheet, target.value().cell,
                                author_param(engine, params), note_text_param(params));
}

// Without `resolved` the thread is marked resolved; passing false opens it again.
CommandResult cmd_review_resolve_comment(Engine& engine, const nlohmann::json& params) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  return run_edit_resolve_comment(engine, target.value().sheet, target.value().cell,
                                  params_bool(params, "resolved").value_or(true));
}

// Works on ranges and not on a single target, so one call can clear many cells. `ranges` stays
// alive through the call, which the span handed to the edit depends on.
CommandResult cmd_review_delete_comment(Engine& engine, const nlohmann::json& params) {
  auto sheet = resolve_sheet_param(engine, params);
  if (!sheet) return std::move(sheet).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  return run_edit_delete_comment(engine, sheet.value(), ranges.value());
}

CommandResult cmd_review_show_note(Engine& engine, const nlohmann::json& params) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  return run_edit_show_note(engine, target.value().sheet, target.value().cell);
}

}  // namespace

Outcome<nlohmann::json> run_edit_add_note(Engine& engine, size_t sheet_index, core::CellRef cell,
                                          const std::string& author, const std::string& text, bool threaded) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    model::Comment note;
    note.author = author;
    note.text = text;
    note.threaded = threaded;
    // Replaces the whole record when the cell already has one: its replies go, and `resolved` and
    // `visible` return to their defaults. A new note therefore also takes the place of a threaded
    // comment in that cell.
    sheet.value()->comments.insert_or_assign(cell, std::move(note));
    return nlohmann::json{{"cell", core::cell_ref_text(cell)}};
  });
}

Outcome<nlohmann::json> run_edit_reply_comment(Engine& engine, size_t sheet_index, core::CellRef cell,
                                               const std::string& author, const std::string& text) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto comment = comment_at(ctx, sheet_index, cell);
    if (!comment) return std::move(comment).error();
    // A reply needs something to attach to, so an empty cell is an error here. The `threaded` flag
    // is not consulted.
    if (!comment.value()) return failed_error(std::string(kNoCommentMessage));
    comment.value()->replies.emplace_back(author, text);
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_resolve_comment(Engine& engine, size_t sheet_index, core::CellRef cell,
                                                 bool resolved) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto comment = comment_at(ctx, sheet_index, cell);
    if (!comment) return std::move(comment).error();
    // A cell without a comment is left alone and the edit still succeeds.
    if (comment.value()) comment.value()->resolved = resolved;
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_delete_comment(Engine& engine, size_t sheet_index,
                                                std::span<const core::RangeRef> ranges) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!sheet) return std::move(sheet).error();
    // Goes through the sheet's comments and not the cells of the ranges, so a whole-column range
    // costs no more than a small one. With ranges A1:B2 and D4, comments in B2 and D4 go and one
    // in C3 stays. An empty list of ranges deletes nothing.
    std::erase_if(sheet.value()->comments.mut(), [&](const auto& entry) {
      return std::any_of(ranges.begin(), ranges.end(),
                         [&](const core::RangeRef& r) { return r.contains(entry.first); });
    });
    return nlohmann::json();
  });
}

Outcome<nlohmann::json> run_edit_show_note(Engine& engine, size_t sheet_index, core::CellRef cell) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto comment = comment_at(ctx, sheet_index, cell);
    if (!comment) return std::move(comment).error();
    // Flips the present state, so running the command twice brings back the first one. There is no
    // parameter to ask for shown or hidden.
    if (comment.value()) comment.value()->visible = !comment.value()->visible;
    return nlohmann::json();
  });
}

// Shared by the new-note and new-comment commands, which differ only in the `threaded` value they
// pass.
CommandResult add_note_command(Engine& engine, const nlohmann::json& params, bool threaded) {
  auto target = note_target(engine, params);
  if (!target) return std::move(target).error();
  return run_edit_add_note(engine, target.value().sheet, target.value().cell, author_param(engine, params),
                           note_text_param(params), threaded);
}

namespace commands {

// A note belongs to one cell, so these take `cell`; a `range` would be read
// for its sheet alone while the active cell changed.
constexpr ParamDef kNewNoteParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "text", .type = ParamType::TextOnly, .required = true},
    {.name = "author", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kReviewNewNote = {
    .id = "review.newNote",
    .label = "New Note",
    .shortcut = "Shift+F2",
    .ribbon = {"Review", "Notes"},
    .doc = R"~({cell?, text, author?})~",
    .params = kNewNoteParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_new_note,
};

const CommandDef kReviewNewComment = {
    .id = "review.newComment",
    .label = "New Comment",
    .shortcut = "Cmd+Shift+F2",
    .ribbon = {"Review", "Comments"},
    .doc = R"~({cell?, text, author?})~",
    .params = kNewNoteParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_new_comment,
};

// Takes the same parameters as a new note, so `text` is required and `cell` falls back to the
// active cell.
const CommandDef kReviewReplyComment = {
    .id = "review.replyComment",
    .label = "Reply",
    .doc = R"~({cell?, text, author?})~",
    .params = kNewNoteParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_reply_comment,
};

// The default shown for `resolved` repeats the value_or(true) in the handler; the two must agree.
constexpr ParamDef kReviewResolveCommentParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "resolved", .type = ParamType::Flag, .default_value = "true"},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kReviewResolveComment = {
    .id = "review.resolveComment",
    .label = "Resolve Thread",
    .doc = R"~({cell?, resolved?: true})~",
    .params = kReviewResolveCommentParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_resolve_comment,
};

// Deleting works on every comment in `range` (else `cell`, else the selection).
constexpr ParamDef kDeleteCommentParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "range", .type = ParamType::Reference},
};
// Used by the show/hide command, which acts on one cell and so offers no `range`.
constexpr ParamDef kNoteCellParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// Declares no `text` or `author`, and removes notes and threaded comments alike despite its label.
const CommandDef kReviewDeleteComment = {
    .id = "review.deleteComment",
    .label = "Delete Comment",
    .ribbon = {"Review", "Comments"},
    .doc = R"~({range?|cell?})~",
    .params = kDeleteCommentParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_delete_comment,
};

// Marked for undo because visibility is stored in the comment itself, unlike the all-notes switch,
// which is an engine flag.
const CommandDef kReviewShowNote = {
    .id = "review.showNote",
    .label = "Show/Hide Note",
    .ribbon = {"Review", "Notes"},
    .doc = R"~({cell?})~",
    .params = kNoteCellParams,
    .journal = true,
    .undo = true,
    .handler = cmd_review_show_note,
};

}  // namespace commands

}  // namespace engine
