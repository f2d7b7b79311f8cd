/*
 * Converts lists and texts passed in by the caller and returns new values, keeping no state
 * between calls. Bad input is handled per routine: an unusable pair of cuts still yields a field,
 * one non-numeric value refuses the whole list, and an unmatched field name gives nothing. Case is
 * folded for ASCII letters only, whereas the identifier clean-up recognises Unicode letters and
 * digits.
 */
#include "engine/small_routines.h"

#include <algorithm>

#include "core/ascii.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "formula/char_class.h"

namespace engine {

namespace {

constexpr size_t kMaxCalculatedFieldsCompared = 256;
constexpr std::string_view kNonNumericInput = "Input range contains non-numeric data.";

// Only the field is lowered here, so a needle with capitals A to Z can't match. An empty needle
// matches any string field.
bool contains_lowered(const nlohmann::json& field, std::string_view needle) {
  return field.is_string() &&
         core::ascii_to_lower(field.get_ref<const std::string&>()).find(needle) != std::string::npos;
}

core::Result<std::vector<LabelledNumbers>> labelled_numbers(std::span<const LabelledValues> groups,
                                                            bool skip_empty) {
  std::vector<LabelledNumbers> out;
  out.reserve(groups.size());
  for (const LabelledValues& group : groups) {
    LabelledNumbers numbers{group.label, {}};
    numbers.numbers.reserve(group.values.size());
    for (const core::Value& value : group.values) {
      // Must come before the number test, which would refuse the Empty value. A group left without
      // numbers is still returned, so the output keeps the input's order and length.
      if (value.is_empty() && skip_empty) continue;
      if (!value.is_number()) return core::fail(std::string(kNonNumericInput));
      numbers.numbers.push_back(value.as_number());
    }
    out.push_back(std::move(numbers));
  }
  return out;
}

}  // namespace

// Cuts count code points, not bytes, and n cuts give n - 1 fields. For the six characters "ab
// cd", cuts 0, 3, 6 give "ab" and "cd".
std::vector<std::string> fixed_width_fields(std::span<const char32_t> line, std::span<const size_t> cuts) {
  std::vector<std::string> fields;
  if (cuts.size() < 2) return fields;
  fields.reserve(cuts.size() - 1);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const size_t a = cuts[i];
    const size_t b = cuts[i + 1];
    // The pair is not clipped to the line: with six characters, cuts 3 and 9 give an empty field.
    // Adding that field keeps later ones in their columns.
    if (a > b || b > line.size()) {
      fields.emplace_back();
      continue;
    }
    size_t first = a;
    size_t last = b;
    while (first < last && core::is_unicode_space(line[first])) ++first;
    while (last > first && core::is_unicode_space(line[last - 1])) --last;
    std::string field;
    for (size_t k = first; k < last; ++k) core::append_utf8(field, line[k]);
    fields.push_back(std::move(field));
  }
  return fields;
}

// Rows and columns are zero-based while the text is not: SUM with bounds 9 and 2 and column 1
// gives "=SUM(B3:B10)". Results follow the order of the columns, duplicates included.
std::vector<AutoSumFormula> autosum_formulas(std::string_view function, uint32_t target_row, uint32_t bound_a,
                                             uint32_t bound_b, std::span<const uint32_t> columns) {
  const uint32_t top = std::min(bound_a, bound_b);
  const uint32_t bottom = std::max(bound_a, bound_b);
  std::vector<AutoSumFormula> out;
  out.reserve(columns.size());
  for (uint32_t col : columns) {
    std::string formula = "=";
    formula.append(function);
    formula.push_back('(');
    formula += core::range_ref_text(core::RangeRef{{top, col}, {bottom, col}});
    formula.push_back(')');
    out.push_back(AutoSumFormula{core::CellRef{target_row, col}, std::move(formula)});
  }
  return out;
}

// The category must equal the whole lowered field, while the search may match any part of either
// text. With neither given, each row is copied, even one that is not an object.
std::vector<nlohmann::json> function_rows_filter(std::span<const nlohmann::json> rows,
                                                 std::optional<std::string_view> category,
                                                 std::optional<std::string_view> search) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& row : rows) {
    if (category) {
      auto it = row.is_object() ? row.find("category") : row.end();
      if (it == row.end() || !it->is_string() ||
          core::ascii_to_lower(it->get_ref<const std::string&>()) != *category) {
        continue;
      }
    }
    if (search) {
      if (!row.is_object()) continue;
      auto name = row.find("name");
      auto description = row.find("description");
      const bool in_name = name != row.end() && contains_lowered(*name, *search);
      const bool in_description = description != row.end() && contains_lowered(*description, *search);
      if (!in_name && !in_description) continue;
    }
    out.push_back(row);
  }
  return out;
}

// Works per character, so a two-byte letter is kept whole and each replaced character gives one
// underscore. Different texts can meet: "a b" and "a-b" both become "a_b". A leading digit stays.
std::string sanitize_identifier_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t c = core::utf8_next(text, pos);
    if (c == U'.' || formula::is_unicode_alphanumeric(c)) {
      out.append(text.substr(start, pos - start));
    } else {
      out.push_back('_');
    }
  }
  return out;
}

core::Result<std::vector<LabelledNumbers>> labelled_input_numbers(std::span<const LabelledValues> groups) {
  return labelled_numbers(groups, false);
}

core::Result<std::vector<LabelledNumbers>> labelled_input_numbers_skip_empty(
    std::span<const LabelledValues> groups) {
  return labelled_numbers(groups, true);
}

std::vector<ConstraintRow> simplex_normalize_rows(std::vector<ConstraintRow> rows) {
  for (ConstraintRow& row : rows) {
    // NaN and negative zero are not below zero, so such rows stay unchanged.
    if (!(row.rhs < 0)) continue;
    // Negating both sides turns the inequality round: coefficients {1, -2} with <= -4 become {-1,
    // 2} with >= 4. An Equal row keeps its relation.
    for (double& c : row.coefficients) c = -c;
    row.rhs = -row.rhs;
    if (row.relation == Relation::LessEqual) {
      row.relation = Relation::GreaterEqual;
    } else if (row.relation == Relation::GreaterEqual) {
      row.relation = Relation::LessEqual;
    }
  }
  return rows;
}

// Source fields are searched first, so they win over a calculated field of the same name; within a
// list the first match wins.
std::optional<std::string> calc_field_name_resolver(std::string_view written,
                                                    std::span<const std::string> source_fields,
                                                    std::span<const std::string> calculated_fields) {
  const std::string_view wanted = core::trim_white_space(written);
  for (const std::string& field : source_fields) {
    if (core::ascii_iequals(core::trim_white_space(field), wanted)) return field;
  }
  // Of 300 calculated fields, indexes 256 to 299 are never compared; source fields have no such
  // limit.
  const size_t compared = std::min(calculated_fields.size(), kMaxCalculatedFieldsCompared);
  for (size_t i = 0; i < compared; ++i) {
    if (core::ascii_iequals(core::trim_white_space(calculated_fields[i]), wanted))
      return calculated_fields[i];
  }
  return std::nullopt;
}

}  // namespace engine
