// VLOOKUP, HLOOKUP, LOOKUP, MATCH, XLOOKUP and XMATCH.

#include "functions/lookup/lookup_functions.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "functions/collect.h"
#include "functions/function_context.h"
#include "functions/lookup/lookup_index.h"
#include "functions/lookup/lookup_search.h"
#include "functions/partial_area.h"
#include "functions/range_view.h"
#include "functions/results.h"

namespace functions {
namespace {

using core::CellError;
using core::Value;

// A found blank shows as 0.
Value found(Value v) { return finish_result(v.is_empty() ? Value::number(0) : std::move(v)); }

bool has_wildcards(const Value& value) {
  return value.is_text() && value.as_text().find_first_of("*?~") != std::string_view::npos;
}

// exact_search through the round's index of the list, when there is one
// (`array_value` is the list's array, null for a view's cells).
std::optional<size_t> exact_hit(FunctionContext& ctx, const Value* array_value, const ValueList& list,
                                const Value& value) {
  if (has_wildcards(value)) return exact_search(value, list);
  return indexed_exact_search(ctx.lookup_indexes(), array_value, list, value, false,
                              [&] { return exact_search(value, list); });
}

// mode_search through the round's index where the modes make it an equality
// search (or one that an equal element ends).
core::CellResult<std::optional<size_t>> searched(FunctionContext& ctx, const Value* array_value,
                                                 const ValueList& list, const Value& value,
                                                 int64_t match_mode, int64_t search_mode) {
  const bool equality = match_mode == 0 || (match_mode == 2 && !has_wildcards(value));
  const bool nearest = match_mode == -1 || match_mode == 1;
  if ((search_mode == 1 || search_mode == -1) && (equality || nearest)) {
    bool scanned = false;
    const std::optional<size_t> hit =
        indexed_exact_search(ctx.lookup_indexes(), array_value, list, value, search_mode == -1, [&] {
          scanned = true;
          return std::optional<size_t>();
        });
    if (!scanned && (hit || equality)) return hit;
  }
  return mode_search(value, list, match_mode, search_mode);
}

// The first position of an element equal to the value by the index (none
// inside when there is none); none when there is no index or it cannot
// answer for the value.
std::optional<std::optional<size_t>> first_by_index(const LookupIndex* index, const Value& value) {
  if (index == nullptr || !index->answers(value)) return std::nullopt;
  const LookupHits hits = index->hits_of(value);
  return hits.first != LookupIndex::kNoHit ? std::optional<size_t>(hits.first) : std::optional<size_t>();
}

// An exact search of a range read in place along `line` (the view's key
// narrowed to the searched row or column). A line searched again in the
// round is answered from the round's index of it; otherwise only cells
// holding a value can equal a lookup value, so only those of the line are
// walked, up to the first that matches: `in_list` gives their position in
// it. None when the value has wildcards: the caller then reads the array.
template <class InList>
std::optional<std::optional<size_t>> exact_in_place(FunctionContext& ctx, const RangeView& view,
                                                    const RangeKey& line, const Value& value,
                                                    InList in_list) {
  if (has_wildcards(value)) return std::nullopt;
  if (LookupIndexCache* cache = ctx.lookup_indexes();
      cache != nullptr && (value.is_number() || value.is_text())) {
    if (auto hit = first_by_index(cache->index_for_line(view, line), value)) return *hit;
  }
  std::optional<size_t> hit;
  const RangeKey whole = view.key();
  const uint64_t r0 = line.first_row - whole.first_row, c0 = line.first_col - whole.first_col;
  view.visit_part(r0, c0, r0 + (line.last_row - line.first_row), c0 + (line.last_col - line.first_col),
                  [&](uint64_t r, uint64_t c, const Value& v) {
                    const std::optional<size_t> at = in_list(r, c);
                    if (at && exact_search(value, ValueList(&v, 1))) hit = *at;
                    return !hit;
                  });
  return hit;
}

// A table's key narrowed to its first row or column.
RangeKey first_line(RangeKey line, bool column) {
  if (column)
    line.last_col = line.first_col;
  else
    line.last_row = line.first_row;
  return line;
}

Value position_result(std::optional<size_t> hit) {
  if (!hit) return finish_result(CellError::NA);
  return Value::number(double(*hit) + 1);
}

// What VLOOKUP (vertical) or HLOOKUP gives for the key's position in the
// table's first column (row), `other` naming the column (row) answered and
// `read` giving the table's cells.
template <class Read>
Value table_answer(std::optional<size_t> hit, uint64_t other, bool vertical, Read&& read) {
  if (!hit) return finish_result(CellError::NA);
  return found(vertical ? read(*hit, other) : read(other, *hit));
}

// VLOOKUP and HLOOKUP over a table read in place, for an exact search;
// none when the array path must answer.
std::optional<Value> table_lookup_in_place(FunctionContext& ctx, const RangeView& table, const Value& value,
                                           uint64_t other, bool vertical) {
  const auto hit = exact_in_place(ctx, table, first_line(table.key(), vertical), value,
                                  [&](uint64_t r, uint64_t c) -> std::optional<size_t> {
                                    if (vertical ? c != 0 : r != 0) return std::nullopt;
                                    return vertical ? r : c;
                                  });
  if (!hit) return std::nullopt;
  return table_answer(*hit, other, vertical, [&](uint64_t r, uint64_t c) { return table.value_at(r, c); });
}

Value table_lookup(Args args, FunctionContext& ctx, bool vertical) {
  if (args.size() < 3) return finish_result(CellError::Value);
  auto value = normalise_lookup_value(args[0].value);
  if (!value) return finish_result(value.error());
  if (const RangeView* view = args[1].view) {
    auto index = arg_number(args, 2);
    auto approximate = arg_bool(args, 3, true);
    if (index && *index >= 1 && approximate && !*approximate &&
        std::trunc(*index) <= double(vertical ? view->cols() : view->rows())) {
      if (auto answer = table_lookup_in_place(ctx, *view, *value, uint64_t(std::trunc(*index)) - 1, vertical))
        return *answer;
    }
  }
  const PartialArea table(args[1]);
  if (const Value* error = table.error()) return *error;
  auto index = arg_number(args, 2);
  if (!index) return finish_result(index.error());
  if (!(*index >= 1)) return finish_result(CellError::Value);
  const double k = std::trunc(*index);
  // An omitted fourth argument is present and Empty: FALSE, an exact search.
  auto approximate = arg_bool(args, 3, true);
  if (!approximate) return finish_result(approximate.error());
  if (k > double(vertical ? table.cols() : table.rows())) return finish_result(CellError::Ref);

  const ValueList keys = vertical ? table.column(0) : table.row(0);
  const std::optional<size_t> hit = *approximate ? approximate_search(*value, keys, false)
                                                 : exact_hit(ctx, table.array_value(), keys, *value);
  if (!hit) return finish_result(CellError::NA);
  const uint64_t other = uint64_t(k) - 1;
  return found(vertical ? table.at(*hit, other) : table.at(other, *hit));
}

// A match or search mode: its default unless given.
core::CellResult<int64_t> mode_argument(Args args, size_t i, int64_t fallback) {
  if (!arg_given(args, i)) return fallback;
  return arg_integer(args, i);
}

}  // namespace

std::optional<core::Value> table_lookup_from_index(LookupIndexCache& cache, const RangeKey& table,
                                                   const core::Value& key, uint64_t other, bool vertical,
                                                   TableCellReader read) {
  const auto normalised = normalise_lookup_value(key);
  if (!normalised) return std::nullopt;
  const Value& value = *normalised;
  if (has_wildcards(value) || !(value.is_number() || value.is_text())) return std::nullopt;
  const uint64_t across = vertical ? uint64_t(table.last_col) - table.first_col
                                   : uint64_t(table.last_row) - table.first_row;
  if (other > across) return std::nullopt;
  const auto hit = first_by_index(cache.built_index_for_line(first_line(table, vertical)), value);
  if (!hit) return std::nullopt;
  return table_answer(*hit, other, vertical, read);
}

core::Value function_vlookup(Args args, FunctionContext& ctx) { return table_lookup(args, ctx, true); }
core::Value function_hlookup(Args args, FunctionContext& ctx) { return table_lookup(args, ctx, false); }

core::Value function_lookup(Args args, FunctionContext&) {
  if (args.size() < 2) return finish_result(CellError::Value);
  auto value = normalise_lookup_value(args[0].value);
  if (!value) return finish_result(value.error());
  const PartialArea table(args[1]);
  if (const Value* error = table.error()) return *error;

  if (args.size() < 3) {
    // Array form: search along the longer side, answer from the far edge.
    if (table.cols() > table.rows()) {
      auto hit = approximate_search(*value, table.row(0), false);
      if (!hit) return finish_result(CellError::NA);
      return found(table.at(table.rows() - 1, *hit));
    }
    auto hit = approximate_search(*value, table.column(0), false);
    if (!hit) return finish_result(CellError::NA);
    return found(table.at(*hit, table.cols() - 1));
  }

  const ValueList keys = table.is_vector() ? table.elements() : table.column(0);
  auto hit = approximate_search(*value, keys, false);
  if (!hit) return finish_result(CellError::NA);
  const PartialArea result(args[2]);
  if (const Value* error = result.error()) return *error;
  if (result.is_vector()) {
    if (*hit >= result.rows() * result.cols()) return finish_result(CellError::NA);
    return found(result.rows() == 1 ? result.at(0, *hit) : result.at(*hit, 0));
  }
  if (result.rows() < keys.size()) return finish_result(CellError::NA);
  return found(result.at(*hit, 0));
}

core::Value function_match(Args args, FunctionContext& ctx) {
  if (args.size() < 2) return finish_result(CellError::Value);
  auto value = normalise_lookup_value(args[0].value);
  if (!value) return finish_result(value.error());
  if (const RangeView* view = args[1].view) {
    auto match_type = arg_number_or(args, 2, 1);
    if (view->rows() != 1 && view->cols() != 1) return finish_result(CellError::NA);
    if (match_type && *match_type == 0) {
      const uint64_t cols = view->cols();
      if (auto hit = exact_in_place(ctx, *view, view->key(), *value, [&](uint64_t r, uint64_t c) {
            return std::optional<size_t>(r * cols + c);
          }))
        return position_result(*hit);
    }
  }
  const PartialArea table(args[1]);
  if (const Value* error = table.error()) return *error;
  if (!table.is_vector()) return finish_result(CellError::NA);
  // Read whenever present: an omitted third argument is 0, an exact search.
  auto match_type = arg_number_or(args, 2, 1);
  if (!match_type) return finish_result(match_type.error());
  const ValueList list = table.elements();
  if (*match_type == 0) return position_result(exact_hit(ctx, table.array_value(), list, *value));
  // Over cells a wildcard text finds what its pattern matches, as the
  // producers' saved results show; over an array written in the formula (or
  // computed) it is compared as it stands, as they show too.
  const bool over_cells = args[1].view != nullptr || args[1].from_reference;
  if (over_cells)
    if (auto hit = wildcard_run(*value, list)) return position_result(hit);
  return position_result(approximate_search(*value, list, *match_type < 0));
}

core::Value function_xmatch(Args args, FunctionContext& ctx) {
  if (args.size() < 2) return finish_result(CellError::Value);
  auto value = normalise_lookup_value(args[0].value);
  if (!value) return finish_result(value.error());
  const PartialArea table(args[1]);
  if (const Value* error = table.error()) return *error;
  if (!table.is_vector()) return finish_result(CellError::Value);
  auto match_mode = mode_argument(args, 2, 0);
  if (!match_mode) return finish_result(match_mode.error());
  auto search_mode = mode_argument(args, 3, 1);
  if (!search_mode) return finish_result(search_mode.error());
  auto hit = searched(ctx, table.array_value(), table.elements(), *value, *match_mode, *search_mode);
  if (!hit) return finish_result(hit.error());
  return position_result(*hit);
}

core::Value function_xlookup(Args given, FunctionContext& ctx) {
  if (given.size() < 3) return finish_result(CellError::Value);
  std::vector<FunctionArg> storage;
  const Args args = ranges_whole_from(given, 3, storage);
  auto value = normalise_lookup_value(args[0].value);
  if (!value) return finish_result(value.error());
  const PartialArea keys(args[1]);
  if (const Value* error = keys.error()) return *error;
  const PartialArea answers(args[2]);
  if (const Value* error = answers.error()) return *error;
  if (!keys.is_vector()) return finish_result(CellError::Value);

  // Whether the answer is a row of return_array (keys run down a column) or
  // a column of it (keys run along a row).
  bool answer_is_row;
  if (keys.rows() > 1) {
    if (answers.rows() != keys.rows()) return finish_result(CellError::Value);
    answer_is_row = true;
  } else if (keys.cols() > 1) {
    if (answers.cols() != keys.cols()) return finish_result(CellError::Value);
    answer_is_row = false;
  } else if (answers.rows() == 1) {
    answer_is_row = true;
  } else if (answers.cols() == 1) {
    answer_is_row = false;
  } else {
    return finish_result(CellError::Value);
  }

  auto match_mode = mode_argument(args, 4, 0);
  if (!match_mode) return finish_result(match_mode.error());
  auto search_mode = mode_argument(args, 5, 1);
  if (!search_mode) return finish_result(search_mode.error());
  auto hit = searched(ctx, keys.array_value(), keys.elements(), *value, *match_mode, *search_mode);
  if (!hit) return finish_result(hit.error());
  if (!*hit) {
    if (arg_given(args, 3)) return finish_result(args[3].value);
    return finish_result(CellError::NA);
  }

  const uint64_t at = **hit;
  const uint64_t length = answer_is_row ? answers.cols() : answers.rows();
  if (length == 1) return found(answer_is_row ? answers.at(at, 0) : answers.at(0, at));
  std::vector<Value> cells;
  cells.reserve(length);
  for (uint64_t i = 0; i < length; ++i)
    cells.push_back(answer_is_row ? answers.at(at, i) : answers.at(i, at));
  return finish_result(answer_is_row ? make_array(1, length, std::move(cells))
                                     : make_array(length, 1, std::move(cells)));
}

}  // namespace functions
