#pragma once

// The one modal dialog of the desktop window: an id, a title, the form
// fields in order, their current values and the command OK runs. Dialogs
// are built by id (`build_dialog`) and drawn by the dialog window.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cell_ref.h"
#include "ui/pending_target.h"
#include "ui/shown_error.h"

namespace engine {
struct Document;
}
namespace model {
struct Workbook;
}

namespace ui {

enum class FieldKind : uint8_t { Text, Password, Number, Choice, Check, Note };

struct ChoiceOption {
  std::string_view value;
  std::string_view label;
};

// Labels and option texts are constants of the catalogue; only a note's
// text is built when the dialog opens.
struct DialogField {
  FieldKind kind = FieldKind::Text;
  std::string_view id;
  std::string_view label;
  std::vector<ChoiceOption> options;
  std::string note;  // the text of a Note
  // A Text field that takes a number or a text (a rule's value, a
  // forecast's end): a number typed as a cell of the region reads it goes
  // to the command as that number, anything else as typed.
  bool reads_as_entry = false;

  static DialogField text(std::string_view id, std::string_view label) {
    return {FieldKind::Text, id, label, {}, {}};
  }
  static DialogField entry(std::string_view id, std::string_view label) {
    return {FieldKind::Text, id, label, {}, {}, true};
  }
  static DialogField password(std::string_view id, std::string_view label) {
    return {FieldKind::Password, id, label, {}, {}};
  }
  static DialogField number(std::string_view id, std::string_view label) {
    return {FieldKind::Number, id, label, {}, {}};
  }
  static DialogField check(std::string_view id, std::string_view label) {
    return {FieldKind::Check, id, label, {}, {}};
  }
  static DialogField choice(std::string_view id, std::string_view label, std::vector<ChoiceOption> options) {
    return {FieldKind::Choice, id, label, std::move(options), {}};
  }
  static DialogField note_text(std::string text) { return {FieldKind::Note, {}, {}, {}, std::move(text)}; }
};

struct Dialog {
  std::string id;
  std::string title;  // untranslated
  std::vector<DialogField> fields;
  // Field id -> current value, plus the OK command's fixed parameters. Keys
  // stay in byte order.
  nlohmann::json values = nlohmann::json::object();
  std::optional<std::string> ok_command;
  // The confirming button's text, untranslated: "OK" unless the dialog
  // asks a question that button answers (a destructive "Replace").
  std::string ok_label = "OK";
  std::string tab;
  std::string search;
  std::optional<nlohmann::json> result;
  uint32_t selected = 0;
  // What the dialog was opened for: its commands run there or nowhere.
  std::optional<PendingTarget> target;
  std::unique_ptr<Dialog> parent;
  bool show_password = false;
  // Lists and texts a body computed from `result` or the workbook, with the
  // document version they were computed for; recomputed only on a change.
  std::shared_ptr<void> cache;
};

Dialog new_form_dialog(std::string_view id, std::string_view title,
                       std::optional<std::string_view> ok_command, std::vector<DialogField> fields,
                       nlohmann::json params);
Dialog new_plain_dialog(std::string_view id, std::string_view title, nlohmann::json params);

// The fields a person sees, by the parameter each fills: what a failure of
// the OK command is said in terms of.
std::vector<FieldName> dialog_field_names(const Dialog& dialog);

// Stores one value; picking a zoom preset also sets "percent".
void set_dialog_field(Dialog& dialog, std::string_view field, nlohmann::json value);

// ---- Prefills ----
nlohmann::json dialog_arg(const nlohmann::json& params, std::string_view key);
// The member when it is a JSON string.
std::optional<std::string> dialog_text_arg(const nlohmann::json& params, std::string_view key);
std::optional<std::string> active_comment_text(const engine::Document* doc);
std::optional<std::string> selection_refers_to(const engine::Document* doc);
struct ChartSourceData {
  std::string source;
  std::string categories;
  std::vector<std::string> names;
};
std::optional<ChartSourceData> chart_source_data(const model::Workbook& book, uint64_t chart_id);
std::optional<double> column_width_chars(uint32_t column, const model::Workbook& book);
std::array<double, 6> round_margins(const std::array<float, 6>& margins);
nlohmann::json spelling_error_result(std::string_view error);
nlohmann::json clone_json(const nlohmann::json& value);
// A double as a JSON number, null when not finite.
nlohmann::json finite_or_null(double value);

// The selection's A1 text without a sheet and the active cell's, both empty
// without a document.
std::string selection_text(const engine::Document* doc);
std::string active_cell_text(const engine::Document* doc);

// ---- Secrets ----
inline constexpr std::string_view kMaskedText = "********";
// A copy of `values` with every secret key's value (at any depth) shown as
// "********"; what replies, inspections and log lines show.
nlohmann::json masked_values(const nlohmann::json& values);

}  // namespace ui
