#pragma once

// Formula text between the model's form (what users type) and the form the
// file stores. The file writes newer functions with "_xlfn.", LAMBDA and LET
// parameters with "_xlpm.", "@" as a SINGLE call, "#" as an ANCHORARRAY call,
// trim operators as TRIMRANGE calls and a whole table as "Name[]". Both
// directions work on the parsed tree; text that does not parse crosses
// unchanged.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formula/expr.h"
#include "formula/print_template.h"
#include "model/cell.h"

namespace model {
struct Workbook;
}  // namespace model

namespace xlsx {

// Tells the conversion to the file form which bare names stand for a whole
// table, to be written with empty brackets.
class FormulaNameContext {
 public:
  virtual ~FormulaNameContext() = default;
  virtual bool is_whole_table(std::string_view name) const = 0;
  // The name a table found under `stored` is written under, when it differs.
  virtual const std::string* written_table_name(std::string_view stored) const;
  // The written name of the table the formula stands in, which references
  // naming no table mean; null outside a table. The file names it in each.
  virtual const std::string* home_table() const { return nullptr; }
};

// Stored table name (ASCII lower-cased) -> the name the table is written under.
using TableRenames = std::unordered_map<std::string, std::string>;

// No name is a whole table; tables are renamed as the save writes them.
class TableRenameContext final : public FormulaNameContext {
 public:
  explicit TableRenameContext(const TableRenames& renames) : renames_(renames) {}
  bool is_whole_table(std::string_view) const override { return false; }
  const std::string* written_table_name(std::string_view stored) const override;

 private:
  const TableRenames& renames_;
};

// Answers false for every name.
const FormulaNameContext& default_formula_name_context();

// `outer`'s answers, for a formula standing in the table written as `home`.
class InTableNameContext final : public FormulaNameContext {
 public:
  InTableNameContext(const FormulaNameContext& outer, const std::string& home) : outer_(outer), home_(home) {}
  bool is_whole_table(std::string_view name) const override { return outer_.is_whole_table(name); }
  const std::string* written_table_name(std::string_view stored) const override {
    return outer_.written_table_name(stored);
  }
  const std::string* home_table() const override { return &home_; }

 private:
  const FormulaNameContext& outer_;
  const std::string& home_;
};

// A worksheet's view: a name is a whole table when no defined name of that
// name is visible from the sheet and a table of that name exists.
class SheetFormulaNameContext final : public FormulaNameContext {
 public:
  SheetFormulaNameContext(const model::Workbook& workbook, size_t sheet_index,
                          const TableRenames* renames = nullptr)
      : workbook_(workbook), sheet_index_(sheet_index), renames_(renames) {}
  bool is_whole_table(std::string_view name) const override;
  const std::string* written_table_name(std::string_view stored) const override;

 private:
  const model::Workbook& workbook_;
  size_t sheet_index_;
  const TableRenames* renames_;
};

// File text -> model text: one leading "=" dropped, file prefixes of
// functions and parameters removed, printed in normal form.
std::string formula_from_ooxml(std::string_view text);

// File text -> a cell's stored formula, parsed once: the same text and tree
// as model::formula_from_text(formula_from_ooxml(text)). None when the text
// holds no formula.
std::optional<model::Formula> cell_formula_from_ooxml(std::string_view text);
// Whether a tree parsed from file text is the tree of the model text
// printed from it, so that file text equal to that print stands for the
// tree: model::formula_tree_reads_back, and no parameter prefix to take off.
bool ooxml_tree_reads_back(const formula::Expr& tree);

// Model text -> file text, with the default name context.
std::string formula_to_ooxml(std::string_view text);
std::string formula_to_ooxml(std::string_view text, const FormulaNameContext& names);
// A cell's formula -> file text; uses the formula's cached tree when it has one.
std::string cell_formula_to_ooxml(const model::Formula& formula, const FormulaNameContext& names);
// The file text of every formula sharing the tree `shape`, printed once: a
// formula holding `shape` at offsets (rows, cols) has the text
// cell_formula_to_ooxml gives it where the template fills at those offsets.
// None when the text cannot be had that way.
std::optional<formula::FormulaTemplate> shape_to_ooxml_template(const formula::Expr& shape,
                                                                const FormulaNameContext& names);

// Prefixes the parameters of LAMBDA and LET, and every use of them, with
// "_xlpm.". `scope` holds the parameter names already in force (ASCII case
// ignored); it is empty at the top of a formula.
formula::Expr add_future_prefixes(formula::Expr tree, std::span<const std::string> scope = {});

// The file form of one node whose children are already converted.
formula::Expr ooxml_node_rewrite(formula::Expr&& node, const FormulaNameContext& names);

// `name` without a leading "_xlpm." (ASCII case ignored).
std::string_view strip_param_prefix(std::string_view name);

}  // namespace xlsx
