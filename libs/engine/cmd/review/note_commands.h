#pragma once

// Notes and threaded comments on cells: add, reply, resolve, delete and
// show or hide. A note and a threaded comment are one record (Comment); a
// sheet holds at most one per cell. No command records a time or date.

#include <cstddef>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kNoCommentMessage = "There's no comment in this cell.";

// ---- Edit transactions on the active document ----
// Stores a fresh note (or threaded comment) at the cell, replacing whatever
// was there with its replies; returns {"cell": "B1"}.
Outcome<nlohmann::json> run_edit_add_note(Engine& engine, size_t sheet, core::CellRef cell,
                                          const std::string& author, const std::string& text, bool threaded);
// Fails with kNoCommentMessage when the cell has none.
Outcome<nlohmann::json> run_edit_reply_comment(Engine& engine, size_t sheet, core::CellRef cell,
                                               const std::string& author, const std::string& text);
// Nothing happens on a cell without a comment.
Outcome<nlohmann::json> run_edit_resolve_comment(Engine& engine, size_t sheet, core::CellRef cell,
                                                 bool resolved);
// Removes every comment inside the ranges, bounds included.
Outcome<nlohmann::json> run_edit_delete_comment(Engine& engine, size_t sheet,
                                                std::span<const core::RangeRef> ranges);
// Flips the comment's visible flag; nothing happens on a cell without one.
Outcome<nlohmann::json> run_edit_show_note(Engine& engine, size_t sheet, core::CellRef cell);

// review.newNote / review.newComment {sheet?, cell?, text?, author?}: the
// author defaults to the userName preference, the cell to the active cell.
CommandResult add_note_command(Engine& engine, const nlohmann::json& params, bool threaded);

namespace commands {
extern const CommandDef kReviewNewNote;
extern const CommandDef kReviewNewComment;
extern const CommandDef kReviewReplyComment;
extern const CommandDef kReviewResolveComment;
extern const CommandDef kReviewDeleteComment;
extern const CommandDef kReviewShowNote;
}  // namespace commands

}  // namespace engine
