/*
 * Lets the user search the worksheet functions and starts a cell edit with the chosen one. The
 * function list is built once with lower-cased search copies, and a search yields positions in
 * that list, best matches first. Those positions are cached in the dialog until the search text or
 * the language changes, and the dialog's selection is an index into them, not into the full list.
 * OK or a double click hands the formula text to the command port, which begins the edit.
 */
#include <array>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/function_names.h"
#include "core/number_locale.h"
#include "core/unicode_text.h"
#include "desktop/ui_state.h"
#include "engine/cmd/formulas/formula_commands.h"
#include "engine/document.h"
#include "model/workbook.h"
#include "numfmt/formula_display.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/grid/completion_popup.h"
#include "ui/grid/editor_text.h"
#include "ui/theme/palette.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// Width of the name column in characters, not bytes.
constexpr size_t kFunctionNameColumn = 18;

std::string function_member(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Entries that are no objects are skipped, so a position in this vector may differ from the
// position in the engine's list. The rest of the code uses positions in this vector.
std::vector<FunctionChoice> build_function_choices() {
  std::vector<FunctionChoice> choices;
  for (const Json& entry : engine::list_worksheet_functions()) {
    if (!entry.is_object()) continue;
    FunctionChoice choice;
    auto name = entry.find("name");
    // An entry without a name stays in the list, but this flag keeps the dialog from inserting a
    // bare "(" for it.
    choice.has_name = name != entry.end() && name->is_string();
    choice.english = function_member(entry, "name");
    choice.spanish = std::string(core::localize_function_name(true, choice.english));
    choice.category = function_member(entry, "category");
    // The search text is lowered by the same function in filter_functions, so the two sides can be
    // compared byte by byte.
    choice.english_lower = core::ascii_to_lower(choice.english);
    choice.spanish_lower = core::ascii_to_lower(choice.spanish);
    choice.description_lower = core::ascii_to_lower(function_member(entry, "description"));
    choices.push_back(std::move(choice));
  }
  return choices;
}

// The selection as it stood in one frame: the filtered positions for one
// search text, kept until the text or the language changes.
struct FunctionFilter {
  std::string search;
  bool spanish = false;
  // Positions in worksheet_function_choices(), in the order shown.
  std::vector<uint32_t> rows;
};

}  // namespace

const std::vector<FunctionChoice>& worksheet_function_choices() {
  // The function list is fixed for the life of the process.
  static const std::vector<FunctionChoice> choices = build_function_choices();
  // Nothing changes the vector after it is built, so cached positions and pointers into it stay
  // valid from frame to frame.
  return choices;
}

// The search must already be in lower case. It is tried against the name in the chosen language
// and against the description, which is the same text for both languages.
bool function_matches(std::string_view lower_search, bool spanish, const FunctionChoice& entry) {
  if (lower_search.empty()) return true;
  const std::string& name = spanish ? entry.spanish_lower : entry.english_lower;
  return name.find(lower_search) != std::string::npos ||
         entry.description_lower.find(lower_search) != std::string::npos;
}

namespace {

// How closely an entry's name answers the search: the name itself, a name
// that starts with it, one that holds it, then one whose description does.
// A person who types "sum" means SUM, which Enter then inserts, not the
// first function in the list whose description speaks of sums.
enum class FunctionMatch : uint8_t { Name, NameStart, InName, InDescription, None };

FunctionMatch function_match(std::string_view lower_search, bool spanish, const FunctionChoice& entry) {
  // With no search each entry gets the same grade, so the list keeps its own order.
  if (lower_search.empty()) return FunctionMatch::Name;
  const std::string& name = spanish ? entry.spanish_lower : entry.english_lower;
  // The tests run from the strictest to the loosest and the first hit decides. For "sum", SUM is
  // Name, SUMIF is NameStart and DSUM is InName.
  if (name == lower_search) return FunctionMatch::Name;
  if (name.starts_with(lower_search)) return FunctionMatch::NameStart;
  if (name.find(lower_search) != std::string::npos) return FunctionMatch::InName;
  if (entry.description_lower.find(lower_search) != std::string::npos) return FunctionMatch::InDescription;
  return FunctionMatch::None;
}

}  // namespace

std::vector<uint32_t> filter_functions(std::string_view search, bool spanish) {
  std::string lower = core::ascii_to_lower(search);
  const std::vector<FunctionChoice>& choices = worksheet_function_choices();
  // The grades double as group indexes, so None must stay last: its value, 4, is the number of
  // real grades. A new grade belongs before it, at the place its rank should have.
  constexpr size_t kGroups = size_t(FunctionMatch::None);
  std::array<std::vector<uint32_t>, kGroups> groups;
  for (size_t i = 0; i < choices.size(); ++i)
    if (const FunctionMatch match = function_match(lower, spanish, choices[i]); match != FunctionMatch::None)
      groups[size_t(match)].push_back(uint32_t(i));
  std::vector<uint32_t> rows;
  // The row limit is shared by the groups and filled from the best one, so a long result loses its
  // weakest matches first. Within a group the list order is kept.
  for (const std::vector<uint32_t>& group : groups)
    for (size_t i = 0; i < group.size() && rows.size() < kInsertFunctionRows; ++i) rows.push_back(group[i]);
  return rows;
}

std::string function_row_label(const FunctionChoice& entry, bool spanish) {
  std::string label = spanish ? entry.spanish : entry.english;
  size_t chars = 0;
  // Counts characters by decoding them, because accented letters take more than one byte. "AÑO" is
  // 4 bytes but 3 characters, and so gets 15 spaces.
  for (size_t pos = 0; pos < label.size(); ++chars) core::utf8_next(label, pos);
  // A name of 18 characters or more gets no padding; the single space below still parts it from
  // the category.
  if (chars < kFunctionNameColumn) label.append(kFunctionNameColumn - chars, ' ');
  return label + " " + entry.category;
}

// Builds the formula up to the opening bracket, ready for the arguments. With "=A1+" being edited,
// SUM gives "=A1+SUM("; without an edit it gives "=SUM(".
std::string inserted_function_text(const DialogView& view, const FunctionChoice& entry, bool spanish) {
  std::string name = spanish ? entry.spanish : entry.english;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // A name or table spelled like the localised function would be read as
  // that name: the English spelling stays a function call.
  if (doc && doc->workbook && name != entry.english) {
    const model::Workbook& book = *doc->workbook;
    if (model::find_defined_name(book, name, book.active_sheet) || model::find_table_by_name(book, name))
      name = entry.english;
  }
  const std::optional<grid::CellEdit>& edit = view.cell_edit;
  // Text under edit that does not start with "=" is no formula, so the call replaces it instead of
  // being appended.
  std::string text = edit && edit->text.starts_with('=') ? edit->text : std::string("=");
  return text + name + "(";
}

void function_search_box(tk::Ui& ui, std::string& search) {
  ui.horizontal([&](tk::Ui& row) {
    row.label("Search:");
    tk::Id id = row.make_id("function_search");
    tk::TextEdit(search).id(id).desired_width(300).hint_text("e.g. lookup, average, date").show(row);
    // Typing always goes to the search.
    row.ctx().request_focus(id);
  });
}

// Here selected counts rows of the filtered list; rows[i] leads on to the function itself.
void function_list_rows(tk::Ui& ui, const std::vector<uint32_t>& rows, bool spanish, uint32_t& selected,
                        bool& confirmed) {
  const std::vector<FunctionChoice>& choices = worksheet_function_choices();
  // This must agree with the 20 high rows allocated below plus the spacing between them, since the
  // scroll area places rows by this height.
  float height = 20 + ui.style().spacing.item_spacing.y;
  tk::ScrollArea::vertical()
      .id_salt("functions")
      .max_height(260)
      .show_rows(ui, height, rows.size(), [&](tk::Ui& inner, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
          // Names are padded to a column, so the rows use the fixed-width font.
          tk::Response r = inner.allocate_response({480, 20}, tk::Sense::click_only());
          Palette palette = ui_palette(inner.ctx());
          if (selected == i)
            inner.painter().rect_filled(r.rect, painter::CornerRadii::same(3), palette.accent_soft);
          else if (r.hovered)
            inner.painter().rect_filled(r.rect, painter::CornerRadii::same(3), palette.hover_bg);
          inner.painter().text({r.rect.min.x + 6, r.rect.center().y}, tk::Align2::left_center(),
                               function_row_label(choices[rows[i]], spanish),
                               inner.style().font(tk::TextStyle::Monospace), palette.text);
          // A double click also selects, so the confirmation applies to the row under the pointer
          // and not to an earlier selection.
          if (r.clicked || r.double_clicked) selected = uint32_t(i);
          if (r.double_clicked) confirmed = true;
        }
      });
}

void insert_function_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed) {
  bool spanish = view.settings.language == desktop::Language::es;
  // The help texts take a comma or a point; a locale with another separator gets the point.
  char32_t decimal = core::current_locale().decimal_separator == U',' ? U',' : U'.';
  function_search_box(ui, dialog.search);
  auto* filter = static_cast<FunctionFilter*>(dialog.cache.get());
  // The cache is empty on the first frame. The language is compared too, since names are matched
  // in the language shown.
  if (!filter || filter->search != dialog.search || filter->spanish != spanish) {
    auto fresh = std::make_shared<FunctionFilter>(
        FunctionFilter{dialog.search, spanish, filter_functions(dialog.search, spanish)});
    filter = fresh.get();
    dialog.cache = std::move(fresh);
  }
  const std::vector<uint32_t>& rows = filter->rows;
  function_list_rows(ui, rows, spanish, dialog.selected, confirmed);
  const std::vector<FunctionChoice>& choices = worksheet_function_choices();
  // Worked out after the list is drawn, so a click in this frame already counts. It is null when
  // nothing matches or when the selection lies past the end of a shortened list.
  const FunctionChoice* chosen = dialog.selected < rows.size() ? &choices[rows[dialog.selected]] : nullptr;
  if (chosen) {
    ui.add_space(6);
    ui.separator();
    ui.add_space(6);
    ui.label_wrapped(
        numfmt::function_signature_text(chosen->english, decimal, spanish, grid::worksheet_function_help)
            .value_or(""));
    ui.label_wrapped(
        numfmt::function_description_text(chosen->english, decimal, spanish, grid::worksheet_function_help)
            .value_or(""));
  }
  bool keep_open = true;
  ok_cancel_buttons(ui, confirmed, keep_open);
  // Cancel is handled before the insert, so it wins even if a row was double-clicked in the same
  // frame.
  if (!keep_open) {
    confirmed = true;  // closes without inserting
    return;
  }
  if (confirmed && chosen && chosen->has_name) {
    std::string text = inserted_function_text(view, *chosen, spanish);
    view.commands.begin_cell_edit(std::move(text));
  }
}

}  // namespace ui
