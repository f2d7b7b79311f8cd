/*
 * Fills a pivot table model straight from a TextReader, with no JSON tree in between. For each
 * record, read_record gets a shape and a callback; the callback receives a field number and picks
 * the matching reader and destination. Nested lists go through read_records, which runs the same
 * scheme for each element. A false result at any level means the read failed, so callbacks pass it
 * straight back.
 */
#include "docjson/pivot_reader.h"

#include <array>

#include "docjson/cell_reader.h"
#include "docjson/names.h"
#include "docjson/record_reader.h"

namespace docjson {

namespace {

template <size_t N>
constexpr std::array<FieldRule, N> all_defaulted() {
  std::array<FieldRule, N> rules{};
  rules.fill(FieldRule::Defaulted);
  return rules;
}

// Each count equals the number of fields its callback handles, with the default branch included:
// 19 is cases 0 to 17 plus values_position. Adding a field means changing the name list, the count
// and the switch together.
constexpr auto kPivotRules = all_defaulted<19>();
constexpr auto kFieldRules = all_defaulted<4>();
constexpr auto kValueRules = all_defaulted<5>();
constexpr auto kPairRules = all_defaulted<2>();

const RecordShape kPivotShape{kPivotTableFields, "struct PivotTable", kPivotRules};
const RecordShape kFieldShape{kPivotFieldFields, "struct PivotField", kFieldRules};
const RecordShape kValueShape{kPivotValueFields, "struct PivotValue", kValueRules};
// Filters and calculated fields both have two defaulted fields, so they share kPairRules.
const RecordShape kFilterShape{kPivotFilterFields, "struct PivotFilter", kPairRules};
const RecordShape kPivotCalcShape{kPivotCalcFieldFields, "struct PivotCalcField", kPairRules};

bool read_pivot_field(TextReader& r, model::PivotField& out) {
  return read_record(r, kFieldShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.source_col);
      case 1:
        return read_enum(r, kSortOrderNames, out.sort);
      case 2:
        return read_enum(r, kDateGroupNames, out.date_group);
      default:
        // The last field, number 3 here, sits in the default branch so that every path returns a
        // value.
        return read_text_list(r, out.collapsed_items);
    }
  });
}

bool read_pivot_value(TextReader& r, model::PivotValue& out) {
  return read_record(r, kValueShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.source_col);
      case 1:
        return read_enum(r, kAggFuncNames, out.func);
      case 2:
        return read_text(r, out.name);
      case 3:
        return read_enum(r, kShowAsNames, out.show_as);
      default:
        return read_optional(r, out.number_format, read_text);
    }
  });
}

bool read_pivot_filter(TextReader& r, model::PivotFilter& out) {
  return read_record(r, kFilterShape, [&](TextReader& r, size_t field) {
    // The selection is optional, so having no selection stays distinct from having an empty one.
    return field == 0 ? read_text(r, out.source_col) : read_optional(r, out.selected, read_text_list);
  });
}

bool read_calc_field(TextReader& r, model::PivotCalcField& out) {
  return read_record(r, kPivotCalcShape, [&](TextReader& r, size_t field) {
    return read_text(r, field == 0 ? out.name : out.formula);
  });
}

// Replaces the old contents of the list. Each element is charged to the reader before it is added,
// so a refused charge stops growth: if the third is refused, two remain. The element is then built
// in place and filled through a reference, which leaves a half-read last element behind when its
// read fails.
template <typename T, typename Read>
bool read_records(TextReader& r, std::vector<T>& out, Read&& read) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    if (!r.charge(sizeof(T))) return false;
    out.emplace_back();
    return read(r, out.back());
  });
}

}  // namespace

bool pivot_table_deserialize(TextReader& r, model::PivotTable& out) {
  // Must come before the read: fields left out of the text keep these defaults, and nothing
  // survives from an earlier use of the object. After a failed read it may hold a mix of defaults
  // and new values.
  out = model::pivot_table_default();
  return read_record(r, kPivotShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.id);
      case 1:
        return read_text(r, out.name);
      case 2:
        return read_text(r, out.source);
      case 3:
        return cell_ref_deserialize(r, out.anchor);
      case 4:
        return read_records(r, out.rows, read_pivot_field);
      case 5:
        return read_records(r, out.columns, read_pivot_field);
      case 6:
        return read_records(r, out.values, read_pivot_value);
      case 7:
        return read_records(r, out.filters, read_pivot_filter);
      case 8:
        return read_enum(r, kPivotLayoutNames, out.layout);
      case 9:
        return read_bool(r, out.grand_totals_rows);
      case 10:
        return read_bool(r, out.grand_totals_cols);
      case 11:
        return read_bool(r, out.subtotals);
      case 12:
        return read_bool(r, out.subtotals_top);
      case 13:
        return read_text(r, out.style);
      case 14:
        return read_bool(r, out.show_headers);
      case 15:
        return read_optional(r, out.last_range, range_ref_deserialize);
      case 16:
        return read_records(r, out.calculated_fields, read_calc_field);
      case 17:
        return read_bool(r, out.values_on_rows);
      default: {
        // Read into a 64-bit temporary because the model holds size_t; the model's position is
        // assigned only once the read has succeeded, and an empty temporary clears it.
        std::optional<uint64_t> position;
        if (!read_optional(r, position, read_usize)) return false;
        out.values_position = position ? std::optional<size_t>(size_t(*position)) : std::nullopt;
        return true;
      }
    }
  });
}

}  // namespace docjson
