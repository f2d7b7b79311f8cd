#pragma once

// Notes and threaded comments on cells: add, reply, resolve, delete and
// show or hide. A note and a threaded comment are one record (Comment); a
// sheet holds at most one per cell. No command records a time or date.

#include <cstddef>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/catalogue.h"
#include "engine/edit_context.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kNoCommentMessage = "There's no comment in this cell.";

// ---- Bodies (run inside an edit transaction) ----
// Stores a fresh note (or threaded comment) at the cell, replacing whatever
// was there with its replies; returns {"cell": "B1"}.
Outcome<nlohmann::json> add_note_body(EditContext& ctx, size_t sheet, core::CellRef cell, std::string author,
                                      std::string text, bool threaded);
// Fails with kNoCommentMessage when the cell has none.
Outcome<nlohmann::json> reply_comment_body(EditContext& ctx, size_t sheet, core::CellRef cell,
                                           std::string author, std::string text);
// Nothing happens on a cell without a comment.
Outcome<nlohmann::json> resolve_comment_body(EditContext& ctx, size_t sheet, core::CellRef cell,
                                             bool resolved);
Outcome<nlohmann::json> delete_comments_body(EditContext& ctx, size_t sheet,
                                             std::span<const core::RangeRef> ranges);
Outcome<nlohmann::json> toggle_note_visible_body(EditContext& ctx, size_t sheet, core::CellRef cell);

// review.newNote / review.newComment {sheet?, cell?, text?, author?}: the
// author defaults to the userName preference, the cell to the active cell.
CommandResult add_note_command(Engine& engine, const nlohmann::json& params, bool threaded);

std::span<const HandlerBinding> note_handlers();

}  // namespace engine
