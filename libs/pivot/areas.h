#pragma once

// Putting fields into a PivotTable's areas (rows, columns, values, report
// filters), taking them out, and moving the values between the axes; the
// words commands name functions, views and areas with; value captions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/pivot.h"
#include "pivot/pivot_source_fields.h"

namespace pivot {

// How a pivot edit was refused: a parameter that names nothing, or a change
// the PivotTable cannot take. Handlers turn it into their command's error.
struct PivotEditError {
  enum class Kind : uint8_t { InvalidParams, Failed } kind;
  std::string message;
};
using PivotEditStatus = std::optional<PivotEditError>;

PivotEditError invalid_pivot_params(std::string message);
PivotEditError failed_pivot_edit(std::string message);

inline constexpr uint8_t kDefaultFunc = 255;
inline constexpr std::string_view kValuesPseudoField = "\xCE\xA3 Values";

enum class PivotArea : uint8_t { Rows, Columns, Values, Filters };
std::string_view pivot_area_name(PivotArea area);
// "row", "cols", "data", ... (ASCII case ignored); none for a missing word.
std::optional<PivotArea> parse_pivot_area_word(std::string_view word);

// The AggFunc code of a function word, or 255.
uint8_t parse_pivot_func(std::string_view word);
// The ShowAs code of a view word, or 255.
uint8_t parse_pivot_show_as(std::string_view word);
// "Sum of Sales", "Count Numbers of Units", "StdDevp of Price".
std::string default_value_name(model::AggFunc func, std::string_view field);
// The base caption, else base2, base3, ... up to base9999: the first that no
// other value field (all but `except`) holds, ASCII case ignored.
std::string unique_value_name(const model::PivotTable& pivot, std::string_view base,
                              std::optional<size_t> except = std::nullopt);
// The first value field whose caption equals the text, else whose source
// field does (ASCII case ignored).
std::optional<size_t> find_value_field(const model::PivotTable& pivot, std::string_view text);

// The stored name of the source column, else of the calculated field, the
// text names; refused with "no field `{}` in the source data".
PivotEditStatus resolve_pivot_field_name(const model::PivotTable& pivot, const PivotSource& source,
                                         std::string_view text, std::string& name);

// Places the field; `func` 255 asks for the default function, `caption` and
// `position` are optional.
PivotEditStatus pivot_add_field_to_area(model::PivotTable& pivot, const PivotSource& source,
                                        std::string_view text, PivotArea area, uint8_t func,
                                        std::optional<std::string_view> caption,
                                        std::optional<uint64_t> position);
// Removes every row and column entry of the name; the first one removed.
std::optional<model::PivotField> detach_axis_field(model::PivotTable& pivot, std::string_view name);
// Removes one entry of the field from the area; `name` gets its stored name.
PivotEditStatus take_field_from_area(model::PivotTable& pivot, std::string_view text, PivotArea area,
                                     std::string& name);
void insert_axis_field(model::PivotTable& pivot, PivotArea axis, model::PivotField field,
                       std::optional<uint64_t> position);
// Removes the axis entry at `index`, keeping the values' position in step.
void remove_axis_field(model::PivotTable& pivot, PivotArea axis, size_t index);
bool is_values_pseudo_field(const PivotSource& source, std::string_view text);
PivotEditStatus move_values_pseudo_field(model::PivotTable& pivot, PivotArea from, PivotArea to,
                                         std::optional<uint64_t> position);

}  // namespace pivot
