#pragma once

// The edit transactions behind the sheet commands: insert, delete, hide,
// unhide, rename, tab colour, and move or copy. Each runs inside run_edit on
// the active document, so a failure leaves the workbook as it was and the
// command layer records one undo entry for it. The handlers make every
// user-facing check (protected structure, last visible sheet, sheet names)
// before calling these.
//
// Sheets are found by position, defined names scoped to a sheet hold its
// position too: every change of positions renumbers those scopes. Formulas
// and other records name sheets by text: rename and delete rewrite them.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"
#include "model/color.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

// A new empty sheet at `pos` (clamped to the list); sheet-scoped names at or
// after it follow their sheets.
void insert_blank_sheet(model::Workbook& wb, size_t pos, std::string name);

// Inserts an empty sheet at `before` (else right after the active sheet, and
// never past the end), makes it active and selects A1. Gives the position.
Outcome<nlohmann::json> run_edit_insert_sheet(Engine& engine, std::optional<size_t> before, std::string name);

// Removes the sheet; references to it become #REF!, names scoped to it go.
// `names_before` lists every sheet name before the deletion, in order.
Outcome<nlohmann::json> run_edit_delete_sheet(Engine& engine, size_t index, std::string_view deleted_name,
                                              std::span<const std::string> names_before);

Outcome<nlohmann::json> run_edit_hide_sheet(Engine& engine, size_t index);
Outcome<nlohmann::json> run_edit_unhide_sheet(Engine& engine, size_t index);

// `new_name` must already be trimmed and validated.
Outcome<nlohmann::json> run_edit_rename_sheet(Engine& engine, size_t index, std::string new_name);

// None and the automatic colour clear the tab colour.
Outcome<nlohmann::json> run_edit_tab_color(Engine& engine, size_t index, std::optional<model::Color> color);

// Moves the sheet to position `to` (at most the last), or inserts a copy of
// it there (at most the sheet count). The moved sheet or the copy becomes
// active.
Outcome<nlohmann::json> run_edit_move_sheet(Engine& engine, size_t index, bool copy, size_t to);

// The name of a copy of `source`: the source name followed by " (n)" with
// the smallest n from 2 that no sheet uses (ASCII case folded), the source
// name cut by characters so that the whole stays within 31 characters.
std::string copy_sheet_name(const model::Workbook& wb, std::string_view source);

// Puts a copied sheet's tables under names no table or defined name of the
// workbook uses ("Sales" becomes "Sales_2", ...), renames them in the
// copy's own formulas, calculated columns and slicers, and gives the copy's
// tables, charts, images, shapes and slicers ids unused in the workbook.
void make_copied_objects_unique(const model::Workbook& wb, model::Sheet& copy);

}  // namespace engine
