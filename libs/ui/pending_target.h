#pragma once

// What a person's pending action (a dialog, a menu, a drop-down, a chooser)
// was started on: the document by its id and, where the action is about one
// sheet, that sheet by place and name. Another caller may switch, close or
// rearrange workbooks before the person finishes; the action then runs on
// nothing else, and the person is told why.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine_error.h"

namespace engine {
struct Engine;
}

namespace ui {

struct PendingTarget {
  uint64_t document = 0;  // engine::Document::id
  size_t sheet = 0;
  // Empty when the action is about the whole workbook; else the sheet at
  // `sheet` must still bear this name.
  std::string sheet_name;
  friend bool operator==(const PendingTarget&, const PendingTarget&) = default;
};

// The active document, for an action about the whole workbook; none
// without one.
std::optional<PendingTarget> active_workbook_target(const engine::Engine& engine);
// The active document's sheet `sheet`; none when there is no such sheet.
std::optional<PendingTarget> active_sheet_target(const engine::Engine& engine, size_t sheet);

// Why the action may not run now: its document was closed or is not the
// active one, or its sheet moved or was renamed. None when it may run.
std::optional<engine::EngineError> target_moved(const engine::Engine& engine, const PendingTarget& target);

// What a view opened for `target` shows in place of the workbook's contents
// once it was closed or is not the active one, so that it never shows
// another workbook than the one its actions are for; none while it is.
std::optional<std::string> target_away_notice(const engine::Engine& engine, const PendingTarget& target);

// Where the target's sheet stands now: a sheet another caller moved is
// followed by its name. The refusal when its workbook was closed or left, or
// no sheet bears that name any more.
engine::Outcome<size_t> sheet_now(const engine::Engine& engine, const PendingTarget& target);

// Whether command `id` works on the active document, so that a pending
// action must check its target first; the interface's own ids and commands
// available without a workbook do not.
bool acts_on_active_document(std::string_view id);

}  // namespace ui
