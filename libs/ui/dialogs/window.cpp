#include "ui/dialogs/window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/param_schema.h"
#include "toolkit/area.h"
#include "toolkit/combo_box.h"
#include "toolkit/drag_number.h"
#include "toolkit/grid_layout.h"
#include "toolkit/masked_field.h"
#include "toolkit/radio_row.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/host.h"
#include "ui/documents.h"
#include "ui/grid/grid_state.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/running_open.h"
#include "ui/shown_error.h"
#include "ui/theme/language.h"
#include "ui/ui_effects.h"
#include "ui/widgets/dialog_lists.h"
#include "ui/widgets/f32_field.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// A number field changes by half a unit for each point it is dragged.
constexpr double kNumberDragPerPoint = 0.5;

bool is_text(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string();
}

bool is_true(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string text_or(const Json& object, const char* key, std::string_view fallback) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

std::string_view trimmed(std::string_view text) {
  size_t a = text.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(a, b - a + 1);
}

bool is_blank_text(const Json& value) {
  return value.is_string() && trimmed(value.get_ref<const std::string&>()).empty();
}

// Whole numbers without a decimal point; others in JSON's shortest form,
// with the region's decimal mark.
std::string number_field_text(const Json* value) {
  // Text typed that is no number stays as typed until OK refuses it.
  if (value && value->is_string()) return value->get<std::string>();
  if (!value || !value->is_number()) return "0";
  double number = value->get<double>();
  if (std::isfinite(number) && std::fabs(number) < 1e15 && number == std::trunc(number))
    return std::to_string(int64_t(number));
  return tk::with_decimal_mark(value->dump());
}

Json column_list(std::string_view text) {
  Json columns = Json::array();
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string piece(
        trimmed(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start)));
    for (char& c : piece)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    columns.push_back(std::move(piece));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return columns;
}

void rewrite_data_validation(Json& p) {
  std::string type = text_or(p, "type", "any");
  std::string op = text_or(p, "operator", "between");
  bool no_operator = type == "any" || type == "list" || type == "custom";
  if (!((op == "between" || op == "notBetween") && !no_operator)) p.erase("formula2");
  if (no_operator) p.erase("operator");
  if (type == "any") p.erase("formula1");
  if (type != "list") p.erase("dropdown");
}

}  // namespace

void hand_dialog_links_to_host(std::vector<std::string>& links, size_t first,
                               const std::function<void(const std::string&)>& open_link) {
  if (first >= links.size()) return;
  std::vector<std::string> taken(std::make_move_iterator(links.begin() + ptrdiff_t(first)),
                                 std::make_move_iterator(links.end()));
  links.resize(first);
  for (const std::string& link : taken) open_link(link);
}

float dialog_width(std::string_view id) {
  if (id == "about") return 660;
  if (id == "recommendedCharts") return 600;
  if (id == "formatCells") return 560;
  if (id == "agents" || id == "macros" || id == "journal" || id == "nameManager" || id == "manageRules" ||
      id == "commandSearch" || id == "insertFunction" || id == "scenarioManager")
    return 520;
  if (id == "solver") return 460;
  if (id == "analysisToolPak") return 420;
  // Its three search options share one row.
  if (id == "find") return 440;
  return 380;
}

namespace {

// The text of a number for a command that takes only text (a validation
// rule's formula): the shortest that reads back as the same number.
std::string number_param_text(double x) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

bool takes_text_only(const Dialog& dialog, std::string_view key) {
  const engine::ParamSchema* schema =
      dialog.ok_command ? engine::param_schema_for(*dialog.ok_command) : nullptr;
  if (!schema) return false;
  return std::any_of(schema->typed.begin(), schema->typed.end(), [&](const engine::TypedParam& p) {
    return p.key == key && p.type == engine::ParamType::TextOnly;
  });
}

// A field taking a number or a text sends a number typed in the region's
// way as that number, so the command (which reads the one fixed form)
// never takes "1000,5" for a text.
void read_entry_fields(const Dialog& dialog, Json& p, bool date1904) {
  for (const DialogField& field : dialog.fields) {
    if (!field.reads_as_entry) continue;
    auto it = p.find(field.id);
    if (it == p.end() || !it->is_string()) continue;
    std::optional<double> number = tk::read_typed_number(it->get_ref<const std::string&>(), date1904);
    if (!number || !std::isfinite(*number)) continue;
    *it = takes_text_only(dialog, field.id) ? Json(number_param_text(*number)) : Json(*number);
  }
}

// A Number field holds text while what was typed is no number: OK refuses
// it, naming the field, instead of sending the last number read.
core::Result<void> read_number_fields(const Dialog& dialog, Json& p, bool date1904) {
  for (const DialogField& field : dialog.fields) {
    if (field.kind != FieldKind::Number) continue;
    auto it = p.find(field.id);
    if (it == p.end() || !it->is_string()) continue;
    std::optional<double> number = tk::read_typed_number(it->get_ref<const std::string&>(), date1904);
    if (!number) {
      std::string_view label = field.label;
      if (!label.empty() && label.back() == ':') label.remove_suffix(1);
      return core::fail(std::string(label) + " must be a number.");
    }
    *it = finite_or_null(*number);
  }
  return {};
}

}  // namespace

bool active_date1904(const GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  return doc && doc->workbook->date_system == core::DateSystem::D1904;
}

core::Result<Json> dialog_ok_params(const Dialog& dialog, bool date1904) {
  Json p = dialog.values.is_object() ? dialog.values : Json::object();
  if (core::Result<void> read = read_number_fields(dialog, p, date1904); !read)
    return core::fail(read.error());
  read_entry_fields(dialog, p, date1904);
  const std::string& id = dialog.id;
  if (id == "zoom") {
    if (is_text(p, "preset") && !p.contains("percent")) {
      std::optional<double> n = tk::read_typed_number(p["preset"].get_ref<const std::string&>(), date1904);
      p["percent"] = !n ? Json(100) : finite_or_null(*n);
    }
  } else if (id == "series") {
    auto stop = p.find("stop");
    if (stop != p.end() && stop->is_string() && !is_blank_text(*stop)) {
      std::optional<double> n = tk::read_typed_number(stop->get_ref<const std::string&>(), date1904);
      // A stop the user typed but that is no number would silently fill on
      // without one: refuse instead.
      if (!n) return core::fail("The stop value must be a number.");
      *stop = finite_or_null(*n);
    } else if (stop != p.end()) {
      p.erase(stop);
    }
  } else if (id == "solver") {
    // The target of "Value Of:", typed as a cell of the region reads it.
    if (auto value = p.find("value"); value != p.end() && value->is_string())
      if (std::optional<double> n = tk::read_typed_number(value->get_ref<const std::string&>(), date1904))
        if (std::isfinite(*n)) *value = *n;
  } else if (id == "cfQuick") {
    p = Json{{"rule", std::move(p)}};
  } else if (id == "subtotal" || id == "removeDuplicates") {
    if (is_text(p, "columnsText") && !is_blank_text(p["columnsText"]))
      p["columns"] = column_list(p["columnsText"].get_ref<const std::string&>());
  } else if (id == "defineName") {
    for (const char* key : {"scope", "oldScope"})
      if (auto it = p.find(key);
          it != p.end() && it->is_string() && it->get_ref<const std::string&>() == "Workbook")
        p.erase(it);
  } else if (id == "textToColumns") {
    Json delimiters = Json::array();
    if (is_true(p, "tab")) delimiters.push_back("\t");
    if (is_true(p, "semicolon")) delimiters.push_back(";");
    if (is_true(p, "comma")) delimiters.push_back(",");
    if (is_true(p, "space")) delimiters.push_back(" ");
    p["delimiters"] = std::move(delimiters);
  } else if (id == "dataValidation") {
    rewrite_data_validation(p);
  } else if (id == "dataTable" || id == "scenarioAdd" || id == "scenarioSummary" || id == "advancedFilter") {
    // A field left blank is a parameter not given: the command's own default.
    for (auto it = p.begin(); it != p.end();) {
      if (is_blank_text(*it))
        it = p.erase(it);
      else
        ++it;
    }
  } else if (id == "allowEditRanges") {
    for (auto it = p.begin(); it != p.end();) {
      if (is_blank_text(*it))
        it = p.erase(it);
      else
        ++it;
    }
    bool remove = is_true(p, "removePassword");
    p.erase("removePassword");
    if (remove) p["password"] = "";
  }
  // The form also holds fields of its own (a preset list, the check boxes
  // that build a list): the command is given the keys it takes.
  const engine::ParamSchema* schema =
      dialog.ok_command ? engine::param_schema_for(*dialog.ok_command) : nullptr;
  if (schema && p.is_object()) {
    for (auto it = p.begin(); it != p.end();) {
      if (std::find(schema->keys.begin(), schema->keys.end(), it.key()) == schema->keys.end())
        it = p.erase(it);
      else
        ++it;
    }
  }
  return p;
}

void confirm_dialog(GuiState& state, Dialog& dialog, bool& keep_open) {
  if (!dialog.ok_command) {
    keep_open = false;
    return;
  }
  const CommandRunner commands = CommandRunner(state).bound_to(dialog.target);
  // Its workbook closed or left by another caller, the dialog cannot be
  // finished: it says so and closes.
  if (std::optional<engine::EngineError> refused = commands.refusal(*dialog.ok_command)) {
    state.message_box = {dialog.title, shown_error_text(*refused)};
    keep_open = false;
    return;
  }
  core::Result<Json> params = dialog_ok_params(dialog, active_date1904(state));
  if (!params) {
    state.message_box = {dialog.title, params.error()};
    return;
  }
  // The file is read off the frame: the dialog closes meanwhile, and comes
  // back with the message when the password does not open the file.
  if (dialog.id == "openPassword") {
    keep_open = false;
    Json asked = *params;
    if (std::optional<engine::CommandResult> opened = run_open_command(state, std::move(*params)))
      show_password_open_outcome(state, std::move(asked), *opened);
    return;
  }
  // The binding was checked above; a save's disk steps and the read of a
  // file the command names go on off the frame.
  std::optional<engine::CommandResult> ran =
      has_disk_steps(*dialog.ok_command, *params)
          ? run_command_off_frame(state, *dialog.ok_command, std::move(*params))
          : std::optional<engine::CommandResult>(commands.run_typed(*dialog.ok_command, std::move(*params)));
  if (!ran) {
    keep_open = false;  // the disk steps go on, and show what they wait for
    return;
  }
  engine::CommandResult result = std::move(*ran);
  if (result) {
    keep_open = false;
    if (dialog.id == "solver") {
      open_dialog(state, "solverResults", *result);
    }
    return;
  }
  if (dialog.id == "analysisToolPak" && result.error().kind == engine::EngineErrorKind::OutputOccupied) {
    dialog.values["askOverwrite"] = true;
    return;
  }
  state.message_box = {dialog.title, shown_error_text(result.error(), dialog_field_names(dialog))};
}

void settle_dialog(GuiState& state, Dialog dialog, bool keep_open) {
  if (!state.dialog) {
    if (keep_open) {
      state.dialog = std::move(dialog);
    } else if (dialog.parent) {
      std::unique_ptr<Dialog> parent = std::move(dialog.parent);
      state.dialog = std::move(*parent);
    }
    return;
  }
  if (keep_open && dialog.id != "goTo") {
    state.dialog->parent = std::make_unique<Dialog>(std::move(dialog));
  } else if (!state.dialog->parent && dialog.parent) {
    state.dialog->parent = std::move(dialog.parent);
  }
}

namespace {

std::vector<tk::Event> take_enter_and_escape(tk::InputState& input) {
  std::vector<tk::Event>& events = input.events_mut();
  std::vector<tk::Event> taken;
  std::erase_if(events, [&](const tk::Event& ev) {
    const auto* k = std::get_if<tk::KeyEvent>(&ev);
    if (!k || (k->key != tk::Key::Enter && k->key != tk::Key::Escape)) return false;
    taken.push_back(ev);
    return true;
  });
  return taken;
}

}  // namespace

void take_paste_special_keys(tk::InputState& input, Dialog& dialog, bool mac) {
  auto letter_of = [](tk::Key key) -> char {
    switch (key) {
      case tk::Key::C:
        return 'c';
      case tk::Key::E:
        return 'e';
      case tk::Key::F:
        return 'f';
      case tk::Key::T:
        return 't';
      case tk::Key::V:
        return 'v';
      default:
        return 0;
    }
  };
  bool altgr = input.key_down(tk::Key::AltRight);
  for (const tk::Event& ev : input.events())
    if (auto* k = std::get_if<tk::KeyEvent>(&ev); k && k->key == tk::Key::AltRight && k->pressed)
      altgr = true;
  auto counts = [&](const tk::KeyEvent& k) {
    if (!letter_of(k.key) || k.modifiers.ctrl || k.modifiers.command) return false;
    return !k.modifiers.alt || (!mac && !altgr);
  };
  if (!dialog.values.is_object()) dialog.values = Json::object();
  std::string swallowed;  // letters whose typed text goes too, one per press
  std::vector<tk::Event>& events = input.events_mut();
  std::vector<tk::Event> kept;
  kept.reserve(events.size());
  for (tk::Event& ev : events) {
    if (auto* k = std::get_if<tk::KeyEvent>(&ev); k && counts(*k)) {
      if (k->pressed) {
        char letter = letter_of(k->key);
        swallowed += letter;
        if (!k->repeat) {
          Json& v = dialog.values;
          if (letter == 'v') v["what"] = "values";
          if (letter == 'f') v["what"] = "formulas";
          if (letter == 't') v["what"] = "formats";
          if (letter == 'c') v["what"] = "comments";
          if (letter == 'e') {
            auto it = v.find("transpose");
            v["transpose"] = !(it != v.end() && it->is_boolean() && it->get<bool>());
          }
        }
      }
      continue;
    }
    if (auto* t = std::get_if<tk::TextEvent>(&ev); t && t->text.size() == 1) {
      char lower = char(t->text[0] >= 'A' && t->text[0] <= 'Z' ? t->text[0] - 'A' + 'a' : t->text[0]);
      if (size_t at = swallowed.find(lower); at != std::string::npos) {
        swallowed.erase(at, 1);
        continue;
      }
    }
    kept.push_back(std::move(ev));
  }
  events = std::move(kept);
}

namespace {

// A row of the form: a field's label beside its control, or, when the label
// is too wide for that, the label on a row of its own above the control.
struct FormRow {
  size_t field = 0;
  enum Part : uint8_t { Both, Label, Control } part = Both;
};

// Labels wider than this go above their control, so that a long label
// never leaves its text box a sliver: the label column stays narrow enough
// for a box of at least kMinControlWidth beside it.
constexpr float kMinControlWidth = 210;

// The content is the window's width less 20 points in every frame, also in
// the first, where the window is still learning its size.
std::vector<FormRow> form_rows(tk::Ui& ui, const Dialog& dialog) {
  const std::vector<DialogField>& fields = dialog.fields;
  const float widest_label = dialog_width(dialog.id) - 20 - 8 - kMinControlWidth;
  const painter::FontKey font = ui.style().font(tk::TextStyle::Body);
  std::vector<FormRow> rows;
  rows.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const DialogField& field = fields[i];
    const bool labelled = field.kind != FieldKind::Note && field.kind != FieldKind::Check;
    if (labelled &&
        ui.painter().layout(std::string(field.label), font, ui.style().visuals.text_color())->size().x >
            widest_label) {
      rows.push_back({i, FormRow::Label});
      rows.push_back({i, FormRow::Control});
    } else {
      rows.push_back({i, FormRow::Both});
    }
  }
  return rows;
}

// Read-only text of the form, wrapped at `width`.
void form_text(tk::Ui& ui, std::string_view text, float width) {
  const painter::PaintColor colour = ui.style().visuals.text_color();
  auto g = ui.painter().layout(std::string(text), ui.style().font(tk::TextStyle::Body), colour, width);
  tk::Rect r = ui.allocate_space(g->size());
  ui.painter().galley(r.min, g, colour);
}

}  // namespace

void dialog_form(tk::Ui& ui, Dialog& dialog) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  std::vector<DialogField>& fields = dialog.fields;
  const std::vector<FormRow> rows = form_rows(ui, dialog);
  tk::GridLayout(ui.make_id("form"), {8, 6}).show(ui, rows.size(), [&](tk::GridLayout::Row& row, size_t r) {
    const DialogField& field = fields[rows[r].field];
    const FormRow::Part part = rows[r].part;
    if (part == FormRow::Label) {
      // Wrapped at the content's width, which the first frame knows too, so
      // the window has its size from the frame it opens in.
      row.span([&](tk::Ui& cell) { form_text(cell, field.label, dialog_width(dialog.id) - 20); });
      return;
    }
    std::string key(field.id);
    Json& values = dialog.values;
    tk::Id id = ui.make_id("field").with(field.id);
    if (field.kind == FieldKind::Note) {
      row.span([&](tk::Ui& cell) { form_text(cell, field.note, 340); });
      return;
    }
    if (field.kind != FieldKind::Check && part == FormRow::Both)
      row.cell([&](tk::Ui& cell) { cell.label(field.label); });
    auto control = [&](tk::Ui& cell) {
      auto it = values.find(key);
      const Json* current = it == values.end() ? nullptr : &*it;
      switch (field.kind) {
        case FieldKind::Text: {
          std::string text = !current || current->is_null() ? std::string()
                             : current->is_string()         ? current->get<std::string>()
                                                            : current->dump();
          std::string before = text;
          tk::TextEdit edit(text);
          edit.id(id).desired_width(320);
          if (field.id == "text") edit.multiline(true).desired_rows(4);
          cell.ctx().describe(edit.show(cell).response, tk::AccessRole::TextField, field.label);
          if (text != before) values[key] = std::move(text);
          break;
        }
        case FieldKind::Password: {
          std::string text = current && current->is_string() ? current->get<std::string>() : std::string();
          std::string before = text;
          cell.ctx().describe(tk::masked_field(cell, id, text, 320, !dialog.show_password),
                              tk::AccessRole::TextField, field.label);
          if (text != before) values[key] = std::move(text);
          cell.checkbox(dialog.show_password, "Show password");
          break;
        }
        case FieldKind::Number: {
          double number = current && current->is_number() ? current->get<double>() : 0;
          if (std::optional<double> changed =
                  tk::drag_number(cell, id, number_field_text(current), number, 120, kNumberDragPerPoint)) {
            float stored = float(number);
            values[key] = finite_or_null(f32_field_adapter(stored, *changed));
          } else if (std::optional<std::string> draft = tk::drag_number_draft(cell.ctx(), id);
                     draft && !tk::read_typed_number(*draft) && !(current && *current == *draft)) {
            values[key] = std::move(*draft);
          }
          break;
        }
        case FieldKind::Choice: {
          std::string chosen = current && current->is_string() ? current->get<std::string>() : std::string();
          std::optional<size_t> at;
          for (size_t k = 0; k < field.options.size(); ++k)
            if (field.options[k].value == chosen) at = k;
          if (dialog.id == "dataValidation") {
            // As wide as the text boxes beside it: no wider than the column.
            const float width = std::min(300.f, cell.available_size().x);
            tk::combo_box(
                cell, id, at ? field.options[*at].label : std::string_view(), width,
                [&](tk::Ui& list) { dialog_choice_list(list, field.options, chosen, dialog, field.id); });
            break;
          }
          std::vector<std::string_view> labels;
          for (const ChoiceOption& option : field.options) labels.push_back(option.label);
          if (std::optional<size_t> picked = tk::radio_row(cell, labels, at))
            set_dialog_field(dialog, field.id, std::string(field.options[*picked].value));
          break;
        }
        case FieldKind::Check: {
          bool on = current && current->is_boolean() && current->get<bool>();
          if (cell.checkbox(on, field.label).clicked) values[key] = on;
          break;
        }
        case FieldKind::Note:
          break;
      }
    };
    // A check box carries its own label; in the label column it would
    // widen that column for every row.
    if (part == FormRow::Control || field.kind == FieldKind::Check)
      row.span(control);
    else
      row.cell(control);
  });
}

void show_dialog_window(GuiState& state, tk::Context& ctx) {
  // Which dialog the last frame drew: another one (or one after none)
  // opens in this frame.
  const tk::Id shown_id = tk::Id::make("dialog_shown");
  if (!state.dialog) {
    ctx.data().remove<std::string>(shown_id);
    return;
  }
  Dialog dialog = std::move(*state.dialog);
  DialogView body_view = dialog_view(state);
  body_view.commands = body_view.commands.bound_to(dialog.target);
  state.dialog.reset();
  const bool opened_now = ctx.data().get_temp<std::string>(shown_id) != dialog.id;
  ctx.data().insert_temp(shown_id, dialog.id);
  // The menu a dialog was chosen from (a ribbon group's, reached by key
  // tips) closes as the dialog opens: left open under it, it would take the
  // dialog's Escape.
  if (opened_now && ctx.any_popup_open()) ctx.close_popup();
  tk::InputState& input = ctx.input();
  // A message box over the dialog is answered first: Enter and Escape are
  // its keys, so the dialog neither confirms again nor closes under it.
  std::vector<tk::Event> message_keys;
  if (state.message_box) message_keys = take_enter_and_escape(input);
  // The grid behind a modal dialog keeps its focus but takes no keys.
  tk::Id focus = ctx.focused();
  if (dialog.id == "pasteSpecial" && (focus.is_null() || focus == state.grid.widget_id))
    take_paste_special_keys(input, dialog, false);
  bool confirmed = false;
  bool keep_open = true;
  bool open_flag = true;
  // Enter is the default button's whatever control has the focus (a check
  // box takes Space alone), except in a multi-line box, where it is a new
  // line, on a button Tab reached, which it presses (Cancel cancels), and
  // while a menu or list of the dialog is open: the keys are that pop-up's,
  // and Escape closes only it.
  const bool popup = ctx.any_popup_open();
  const bool own_key = ctx.focus_on_multiline_field() || ctx.focus_on_push_button();
  ctx.data().insert_temp(tk::Id::make("dialog_enter"),
                         !popup && !own_key && input.key_pressed(tk::Key::Enter));
  bool escape = false;
  for (const tk::Event& ev : input.events())
    if (auto* k = std::get_if<tk::KeyEvent>(&ev); k && k->pressed && k->key == tk::Key::Escape)
      escape = !popup;

  size_t links_before = ctx.output().open_links.size();
  float width = dialog_width(dialog.id);
  // A body wider than the dialog's width widens the card: the title row and
  // its rule are laid out before the body, so they take the width the card
  // had in the last frame.
  const tk::Id card_width_id = tk::Id::make("dialog_card_width");
  if (opened_now) ctx.data().remove<float>(card_width_id);
  const float card_width = std::max(width, ctx.data().get_temp<float>(card_width_id).value_or(width));
  tk::Rect screen = ctx.screen_rect();
  std::string title(tr(state.ui.language, dialog.title));
  tk::Area(tk::Id::make("dialog_backdrop"))
      .order(tk::Order::Foreground)
      .fixed_pos(screen.min)
      .show(ctx, [&](tk::Ui& ui) {
        // Takes the pointer and dims what is behind: the dialog is modal.
        tk::Response blocker = ui.allocate_response(screen.size(), tk::Sense::click_only());
        ui.painter().rect_filled(blocker.rect, {}, PaintColor{0, 0, 0, 40});
      });
  // Tab walks the dialog's fields and buttons, never the window behind it.
  ctx.begin_modal_focus();
  const tk::Response card = tk::Area(tk::Id::make("dialog"))
                                .order(tk::Order::Foreground)
                                .fixed_pos(screen.center() - tk::Vec2{0, 40})
                                .pivot(tk::Align2::center_center())
                                .max_width(card_width)
                                .show(ctx, [&](tk::Ui& ui) {
                                  tk::Frame::popup(ui.style()).show(ui, [&](tk::Ui& card) {
                                    card.horizontal([&](tk::Ui& bar) {
                                      bar.strong(title);
                                      bar.right_to_left([&](tk::Ui& right) {
                                        if (right.small_button("\xE2\x9C\x95").clicked) open_flag = false;
                                      });
                                    });
                                    card.separator();
                                    show_dialogs(card, width, dialog, body_view, confirmed, keep_open);
                                  });
                                });
  if (std::isfinite(card.rect.width()) && card.rect.width() > card_width)
    ctx.data().insert_temp(card_width_id, card.rect.width());
  ctx.end_modal_focus(opened_now);
  ctx.move_to_top({tk::Order::Foreground, tk::Id::make("dialog")});
  // A menu or list the dialog opened shows above it.
  if (ctx.any_popup_open()) ctx.move_to_top({tk::Order::Foreground, ctx.open_popup_id()});
  if (state.host.open_link)
    hand_dialog_links_to_host(ctx.output().open_links, links_before, state.host.open_link);

  // The modal dialog owns Enter and Escape: what it used must not also
  // dismiss a message box it raised in this frame.
  input.consume_key(tk::Key::Enter, tk::Modifiers::none());
  input.consume_key(tk::Key::Escape, tk::Modifiers::none());
  for (tk::Event& key : message_keys) input.events_mut().push_back(std::move(key));
  ctx.data().remove<bool>(tk::Id::make("dialog_enter"));
  if (escape || !open_flag) keep_open = false;
  if (!keep_open && dialog.id == "solverResults")
    dismiss_solver_results(body_view, dialog, typed_runner(body_view.commands));
  if (!keep_open && dialog.id == "saveChanges" && !dialog.values.contains("answer")) {
    auto uid = dialog.values.find("uid");
    uint64_t document = uid != dialog.values.end() && uid->is_number_unsigned() ? uid->get<uint64_t>() : 0;
    confirm_close(state, document, 2);
  }
  if (confirmed && dialog.id == "insertPicture") {
    const engine::Document* doc = engine::active_document_or_null(state.engine);
    const bool moved = dialog.target && (target_moved(state.engine, *dialog.target) ||
                                         doc->workbook->active_sheet != dialog.target->sheet);
    if (moved) {
      state.message_box = {
          dialog.title,
          "Return to the original worksheet to insert this picture, or cancel and choose another "
          "cell."};
      confirmed = false;
    }
  }
  if (confirmed) confirm_dialog(state, dialog, keep_open);
  settle_dialog(state, std::move(dialog), keep_open);
  if (!state.dialog) ctx.close_modal_focus();
  ctx.request_repaint();
}

}  // namespace ui
