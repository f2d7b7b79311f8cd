// The cell half of the round-trip comparison: values after normalisation,
// formula texts and number formats of one address, and the value texts of
// check messages.

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "check/round_trip.h"
#include "cli_text.h"
#include "core/cell_error.h"
#include "core/cell_ref.h"
#include "core/json_writer.h"
#include "formula/printer.h"
#include "model/style_table.h"

namespace cli {
namespace {

std::string check_number_text(double x) {
  if (std::fabs(x) < 1e15 && std::trunc(x) == x) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, int64_t(x));
    return std::string(buf, end);
  }
  return plain_number_text(x);
}

// A value as the comparison sees it: an array by its top-left element, the
// spill and calc errors as #VALUE!, a circular reference as 0. Writers and
// readers may spell those outcomes differently without losing anything.
core::Value normalised_value(model::CellView cell) {
  if (!cell) return {};
  core::Value value = cell.value();
  if (value.is_array()) {
    const core::Array& array = value.as_array();
    if (array.data.empty()) return {};
    value = core::Value(array.data.front());
  }
  if (value.is_error()) {
    switch (value.as_error()) {
      case core::CellError::Spill:
      case core::CellError::Calc:
        return core::Value::error(core::CellError::Value);
      case core::CellError::Circ:
        return core::Value::number(0);
      default:
        break;
    }
  }
  return value;
}

bool same_normalised_value(const core::Value& a, const core::Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case core::ValueKind::Empty:
      return true;
    case core::ValueKind::Number:
      return a.as_number() == b.as_number();
    case core::ValueKind::Text:
      return a.as_text() == b.as_text();
    case core::ValueKind::Bool:
      return a.as_bool() == b.as_bool();
    case core::ValueKind::Error:
      return a.as_error() == b.as_error();
    case core::ValueKind::Array: {
      const core::Array& x = a.as_array();
      const core::Array& y = b.as_array();
      if (x.rows != y.rows || x.cols != y.cols || x.data.size() != y.data.size()) return false;
      for (size_t i = 0; i < x.data.size(); ++i)
        if (!(x.data[i] == y.data[i])) return false;
      return true;
    }
  }
  return false;
}

// Whether the two cells' formulas surely have the same text, found without
// printing them: both printed from trees that are equal and print alike,
// moved by the same offsets (which a column filled from one formula shares
// on both sides). False only means the texts must be compared.
bool same_formula_text(RoundTripCellContext& context, model::CellView input, model::CellView read_back) {
  const model::Formula* a = input ? input.formula() : nullptr;
  const model::Formula* b = read_back ? read_back.formula() : nullptr;
  if (a == nullptr || b == nullptr) return a == b;
  if (!a->text_is_printed() || !b->text_is_printed() || a->array().has_value() != b->array().has_value() ||
      a->shape_rows != b->shape_rows || a->shape_cols != b->shape_cols)
    return false;
  const auto [it, added] = context.trees_alike.try_emplace({a->shape.get(), b->shape.get()}, false);
  // Equal trees print alike but for numbers equal yet spelled apart (0 and
  // -0): their prints where they were written settle it.
  if (added)
    it->second = *a->shape == *b->shape &&
                 formula::print_formula_string(*a->shape) == formula::print_formula_string(*b->shape);
  return it->second;
}

std::string formula_text(model::CellView cell) {
  if (!cell) return {};
  const model::Formula* formula = cell.formula();
  if (!formula) return {};
  if (formula->array()) return "{=" + formula->text() + "}";
  return model::cell_input_text(cell.value(), formula);
}

std::string_view number_format(const model::Workbook& workbook, model::CellView cell) {
  return model::style_at(*workbook.styles, cell ? cell.style() : 0).num_fmt.view();
}

std::string cell_message(const RoundTripCellContext& context, uint32_t row, uint32_t col,
                         std::string_view old_text, std::string_view new_text) {
  char ref[core::kRefTextMax];
  const size_t len = core::write_cell_ref(core::CellRef{row, col}, ref);
  return fmt::format("{}!{}: {} \u2192 {}", context.sheet, std::string_view(ref, len), old_text, new_text);
}

}  // namespace

std::string render_check_value(const core::Value& value) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return "(blank)";
    case core::ValueKind::Number:
      return check_number_text(value.as_number());
    case core::ValueKind::Text: {
      std::string out;
      // Quoted and escaped as in JSON; bytes that are not UTF-8 become U+FFFD so
      // that the report stays readable text.
      core::append_json_string(out, value.as_text());
      return out;
    }
    case core::ValueKind::Bool:
      return value.as_bool() ? "TRUE" : "FALSE";
    case core::ValueKind::Error:
      return std::string(core::error_display_text(value.as_error()));
    case core::ValueKind::Array: {
      const core::Array& array = value.as_array();
      if (array.data.empty()) return {};
      const core::Value& first = array.data.front();
      if (first.is_error()) return std::string(core::error_display_text(first.as_error()));
      core::CellResult<std::string> text = core::coerce_to_text(first);
      return text ? std::move(text.value()) : std::string();
    }
  }
  return {};
}

void compare_round_trip_cell(RoundTripCellContext& context, uint32_t row, uint32_t col, model::CellView input,
                             model::CellView read_back) {
  const core::Value old_value = normalised_value(input);
  const core::Value new_value = normalised_value(read_back);
  if (!same_normalised_value(old_value, new_value)) {
    if (context.values.keeps_next()) {
      context.values.add(
          cell_message(context, row, col, render_check_value(old_value), render_check_value(new_value)));
    } else {
      context.values.count_one();
    }
  }

  if (!same_formula_text(context, input, read_back)) {
    const std::string old_formula = formula_text(input);
    const std::string new_formula = formula_text(read_back);
    if (old_formula != new_formula) {
      if (context.formulas.keeps_next()) {
        context.formulas.add(cell_message(context, row, col, old_formula, new_formula));
      } else {
        context.formulas.count_one();
      }
    }
  }

  const std::string_view old_format = number_format(context.input, input);
  const std::string_view new_format = number_format(context.read_back, read_back);
  if (old_format != new_format) {
    if (context.num_fmts.keeps_next()) {
      context.num_fmts.add(cell_message(context, row, col, old_format, new_format));
    } else {
      context.num_fmts.count_one();
    }
  }
}

}  // namespace cli
