#pragma once

// Copies of the workbook and of the records that commands duplicate.
//
// An edit transaction never changes the published workbook: it works on a
// copy. The copy is shallow wherever the model shares data through reference
// counts (sheets, their cell bands and line maps, the workbook's tables of
// names and styles) and deep for everything else, so copying a workbook costs
// one reference-count increment per sheet and no cell. A shared part is
// cloned only when a writer first asks for it (make_sheet_mut, Cow::mut).

#include "formula/expr.h"
#include "model/comments.h"
#include "model/protection.h"
#include "model/rules.h"
#include "model/sheet.h"
#include "model/workbook.h"

namespace model {

// The working copy of a transaction: the very same sheet objects as `wb`
// until one is written.
model::Workbook clone_workbook(const model::Workbook& wb);

// A copy of every field; the cell bands stay shared.
model::Sheet clone_sheet(const model::Sheet& sheet);

// These records own all their data, so a copy is a plain value copy.
inline model::Validation clone_validation(const model::Validation& v) { return v; }
inline model::SheetProtection clone_sheet_protection(const model::SheetProtection& p) { return p; }
inline model::EditRange clone_edit_range(const model::EditRange& r) { return r; }
inline model::Comment clone_comment(const model::Comment& c) { return c; }

}  // namespace model
