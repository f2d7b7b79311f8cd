/*
 * Steps through threaded comments, flips two display flags and converts notes. Both navigation
 * handlers go through go_to_comment, which finds the neighbour of the active cell in the sorted
 * list from comment_positions, then moves the active sheet and the selection. The display switches
 * write straight to flags on the engine, outside a transaction. Conversion first scans the
 * workbook for sheets that hold notes and then edits just those through run_edit.
 */
#include "engine/cmd/review/comment_review_commands.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/cmd/review/comment_positions.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/comments.h"
#include "model/sheet_regions.h"

namespace engine {
namespace {

CommandResult cmd_review_previous_comment(Engine& engine, const nlohmann::json&) {
  return go_to_comment(engine, false);
}

CommandResult cmd_review_next_comment(Engine& engine, const nlohmann::json&) {
  return go_to_comment(engine, true);
}

// A display switch: "on" when a boolean, else the opposite of now.
CommandResult set_switch(Engine& engine, const nlohmann::json& params, bool& flag) {
  // The flag belongs to the engine and not to a document, yet the switch is refused while no
  // document is open.
  if (!active_document_or_null(engine)) return no_workbook_error();
  flag = params_bool(params, "on").value_or(!flag);
  return nlohmann::json{{"on", flag}};
}

CommandResult cmd_review_show_comments(Engine& engine, const nlohmann::json& params) {
  return set_switch(engine, params, engine.comments_pane_visible);
}

CommandResult cmd_review_show_all_notes(Engine& engine, const nlohmann::json& params) {
  return set_switch(engine, params, engine.all_notes_visible);
}

CommandResult cmd_review_convert_to_comments(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  std::vector<size_t> sheets;
  const model::Workbook& wb = *doc->workbook;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    const auto& comments = wb.sheets[s]->comments;
    // One note is enough to list the sheet. Visibility is not looked at, so notes on hidden sheets
    // are converted too, although navigation skips those sheets.
    if (std::any_of(comments.begin(), comments.end(), [](const auto& e) { return !e.second.threaded; }))
      sheets.push_back(s);
  }
  // With nothing to convert, no transaction is started.
  if (sheets.empty()) return nlohmann::json{{"converted", 0}};
  return run_edit_notes_to_comments(engine, sheets);
}

}  // namespace

Outcome<nlohmann::json> go_to_comment(Engine& engine, bool forward) {
  Outcome<Document*> found = active_document(engine);
  if (!found || !found.value()->workbook) return no_workbook_error();
  Document& doc = *found.value();
  const std::vector<model::CellKey> positions = comment_positions(*doc.workbook);
  // The wrap-around below takes front() or back(), which need a non-empty list.
  if (positions.empty()) return failed_error(std::string(kNoCommentsMessage));
  const model::CellKey here{doc.workbook->active_sheet, doc.selection.active.row, doc.selection.active.col};
  model::CellKey target;
  if (forward) {
    // upper_bound finds the first position strictly after the active cell, so standing on a
    // comment moves on from it. With comments in rows 2, 5 and 9 of one column, row 5 leads to 9,
    // and row 9 wraps to 2.
    auto it = std::upper_bound(positions.begin(), positions.end(), here);
    target = it == positions.end() ? positions.front() : *it;
  } else {
    // lower_bound finds the first position not before the active cell, so the element ahead of it
    // is strictly earlier. In the same example row 5 leads back to 2, and row 2 wraps to 9.
    auto it = std::lower_bound(positions.begin(), positions.end(), here);
    target = it == positions.begin() ? positions.back() : *std::prev(it);
  }
  // The sheet is switched before the selection is set, because the merge lookup below reads the
  // sheet through active_sheet.
  activate_sheet(doc, size_t(target.sheet));
  const core::CellRef cell{target.row, target.col};
  doc.selection = selection_at(cell);
  const model::Workbook& wb = *doc.workbook;
  const model::Sheet& sheet = *wb.sheets[wb.active_sheet];
  // The selection grows over merged cells, while the answer still names the comment's own cell.
  model::expand_to_merges(doc.selection.ranges, sheet);
  return nlohmann::json{{"sheet", sheet.name}, {"cell", core::cell_ref_text(cell)}};
}

// An index that sheet_mut_or_error rejects ends the edit with its error instead of being skipped.
Outcome<nlohmann::json> run_edit_notes_to_comments(Engine& engine, std::span<const size_t> sheets) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    size_t converted = 0;
    for (size_t index : sheets) {
      auto sheet = sheet_mut_or_error(ctx.workbook, index);
      if (!sheet) return std::move(sheet).error();
      for (auto& [cell, comment] : sheet.value()->comments) {
        // Threaded comments keep their visible flag and stay out of the count, so the answer
        // counts actual conversions.
        if (comment.threaded) continue;
        comment.threaded = true;
        comment.visible = false;
        ++converted;
      }
    }
    return nlohmann::json{{"converted", converted}};
  });
}

namespace commands {

// Marked for the journal but not for undo: the handler moves the active sheet and selection and
// edits no cell or comment.
const CommandDef kReviewPreviousComment = {
    .id = "review.previousComment",
    .label = "Previous Comment",
    .ribbon = {"Review", "Comments"},
    .doc = R"~({} → {sheet, cell})~",
    .precondition = PreconditionKind::HasComments,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_review_previous_comment,
};

const CommandDef kReviewNextComment = {
    .id = "review.nextComment",
    .label = "Next Comment",
    .ribbon = {"Review", "Comments"},
    .doc = R"~({} → {sheet, cell})~",
    .precondition = PreconditionKind::HasComments,
    .journal = true,
    .reach = ViewReach::MovesCursor,
    .handler = cmd_review_next_comment,
};

constexpr ParamDef kReviewShowCommentsParams[] = {
    {.name = "on", .type = ParamType::Flag},
};
// Sets neither journal nor undo, since the handler changes an engine flag and no workbook.
const CommandDef kReviewShowComments = {
    .id = "review.showComments",
    .label = "Show Comments",
    .ribbon = {"Review", "Comments"},
    .doc = R"~({on?: bool} (toggles the Comments pane))~",
    .params = kReviewShowCommentsParams,
    .handler = cmd_review_show_comments,
};

const CommandDef kReviewShowAllNotes = {
    .id = "review.showAllNotes",
    .label = "Show All Notes",
    .ribbon = {"Review", "Notes"},
    .doc = R"~({on?: bool})~",
    .params = kReviewShowCommentsParams,
    .handler = cmd_review_show_all_notes,
};

const CommandDef kReviewConvertToComments = {
    .id = "review.convertToComments",
    .label = "Convert to Comments",
    .ribbon = {"Review", "Notes"},
    .doc = R"~({} (every note in the workbook) → {converted})~",
    .journal = true,
    .undo = true,
    .handler = cmd_review_convert_to_comments,
};

}  // namespace commands

}  // namespace engine
