/*
 * Builds a copied sheet's own names in one pass: each name scoped to the source is duplicated,
 * given the new scope, and its formula parsed, renamed and printed. The input list is only read.
 */
#include "structure/scoped_name_copy.h"

#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"

namespace structure {

std::vector<model::DefinedName> copy_sheet_scoped_names(const std::vector<model::DefinedName>& names,
                                                        size_t source_sheet, size_t new_sheet,
                                                        std::string_view source_name,
                                                        std::string_view new_name) {
  std::vector<model::DefinedName> copies;
  for (const model::DefinedName& name : names) {
    if (name.scope != source_sheet) continue;
    model::DefinedName copy = name;
    copy.scope = new_sheet;
    // The copy already holds the original text, so a failed parse needs no branch of its own.
    if (auto tree = formula::parse_formula_default(name.formula)) {
      copy.formula = formula::print_formula_string(
          formula::rename_sheet_references(std::move(tree).value(), source_name, new_name));
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

}  // namespace structure
