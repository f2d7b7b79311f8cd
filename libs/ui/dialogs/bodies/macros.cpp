/*
 * Lists the workbook's scripts and VBA projects from the dialog's result as plain text rows, with
 * nothing to run or edit.
 */
#include <nlohmann/json.hpp>

#include "toolkit/scroll_area.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"

namespace ui {

namespace {

using Json = nlohmann::json;

std::string macro_row_text(const Json& element) {
  std::string name = element.is_object() && element.contains("name") && element["name"].is_string()
                         ? element["name"].get<std::string>()
                         : std::string("(unnamed)");
  // VBA is told apart first because such a row shows no step count.
  if (element.is_object() && element.contains("kind") && element["kind"] == "vba")
    return name + "  \xE2\x80\x94 VBA project (preserved, not run)";
  // A missing, negative or non-integer count reads as 0. An entry "Tidy" with 1 step ends in "1
  // step"; 0 and 2 both take the plural.
  uint64_t steps = 0;
  if (element.is_object() && element.contains("steps") && element["steps"].is_number_unsigned())
    steps = element["steps"].get<uint64_t>();
  return name + "  \xE2\x80\x94 " + std::to_string(steps) + " step" + (steps == 1 ? "" : "s");
}

}  // namespace

void macros_body(tk::Ui& ui, Dialog& dialog, const DialogView&) {
  ui.label_wrapped(
      "Automation in this workbook. Varnell runs its own scripts; a file's VBA project is preserved but not "
      "executed.");
  ui.add_space(6);
  // A result that is absent, no array or empty gets the same message, so the loop below can rely
  // on an array.
  if (!dialog.result || !dialog.result->is_array() || dialog.result->empty()) {
    ui.label("This workbook has no scripts or macros.");
    return;
  }
  const Json& list = *dialog.result;
  tk::ScrollArea::vertical().id_salt("macros").max_height(300).show(ui, [&](tk::Ui& inner) {
    for (const Json& element : list) inner.label(macro_row_text(element));
  });
}

}  // namespace ui
