#pragma once

// Renaming a defined name in every formula that means it.

#include <cstddef>
#include <optional>
#include <string_view>

#include "formula/expr.h"
#include "model/workbook.h"

namespace structure {

// Gives every use of the name `old_name` of scope `old_scope` (none: the
// workbook) the text `new_name`, in cells, defined names, rules, validations,
// chart series, sparklines, table columns and link locations. A
// workbook-level rename leaves sheets that own a sheet-level name of the same
// text alone; a sheet-level rename touches its own sheet, plus
// "Owner!Old" wherever it is written. A name that an enclosing LET or LAMBDA
// binds is never a use.
void rename_defined_name_references(model::Workbook& wb, std::string_view old_name,
                                    std::optional<size_t> old_scope, std::string_view new_name);

// The new text of one name node as it appears in a formula of some home, or
// none to keep it.
struct NameRenamer {
  std::string_view old_name;
  std::string_view new_name;
  std::string_view owner_sheet;  // the owning sheet of a sheet-level name, else empty
  bool home_sees_name = false;   // unqualified uses in this formula mean the renamed name

  std::optional<std::string> renamed(std::string_view node_text) const;
};

// Whether some name node of the tree would be renamed (bindings ignored).
bool tree_mentions_name(const formula::Expr& tree, const NameRenamer& renamer);
// The tree with its uses renamed, respecting LET and LAMBDA bindings; none
// when nothing changed.
std::optional<formula::Expr> rename_in_tree(formula::Expr tree, const NameRenamer& renamer);

}  // namespace structure
