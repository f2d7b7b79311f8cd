#pragma once

// Moving between threaded comments, the Comments pane and all-notes display
// switches, and turning every note into a threaded comment.

#include <cstddef>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

inline constexpr std::string_view kNoCommentsMessage = "There are no comments in this workbook.";

// Selects the next (or previous) threaded comment after the active cell,
// wrapping at either end, and activates its sheet. Returns {sheet, cell}.
Outcome<nlohmann::json> go_to_comment(Engine& engine, bool forward);

// Makes every note of the listed sheets a hidden threaded comment; returns
// {"converted": count}.
Outcome<nlohmann::json> run_edit_notes_to_comments(Engine& engine, std::span<const size_t> sheets);

namespace commands {
extern const CommandDef kReviewPreviousComment;
extern const CommandDef kReviewNextComment;
extern const CommandDef kReviewShowComments;
extern const CommandDef kReviewShowAllNotes;
extern const CommandDef kReviewConvertToComments;
}  // namespace commands

}  // namespace engine
