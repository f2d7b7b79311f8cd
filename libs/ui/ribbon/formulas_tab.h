#pragma once

// The Formulas tab: the function library by category, defined names,
// formula auditing and calculation.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

struct FunctionCategory {
  std::string_view label;  // also the tooltip
  std::string_view id;     // key-tip target and drop-down id
  std::string_view category;
};
std::span<const FunctionCategory> function_categories();

// One entry of a category menu: what it shows and the English name it inserts.
struct FunctionEntry {
  std::string label;
  std::string name;
  std::string tooltip;
};
// The functions of a category in name order, labelled for the workbook and
// language; kept until the category, language, separator or workbook changes.
const std::vector<FunctionEntry>& function_category_entries(const RibbonView& view,
                                                            std::string_view category);

void formulas_tab(const RibbonView& view, tk::Ui& ui);
void function_category_menu(const RibbonView& view, tk::Ui& ui, std::string_view category);
void use_in_formula_menu(const RibbonView& view, tk::Ui& ui);
// The text the in-cell edit starts with when a name is used in a formula.
std::string use_in_formula_text(const RibbonView& view, std::string_view name);

}  // namespace ui
