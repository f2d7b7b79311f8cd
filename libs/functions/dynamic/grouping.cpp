/*
 * Supplies the steps of a grouped summary: decoding the aggregation argument, preparing labels and
 * included rows, grouping rows by key, and aggregating one column over a list of rows. The steps
 * are joined by row positions counted over the whole input: grouping_fields produces them,
 * distinct_sorted_rows partitions them, and aggregate_values reads cells at them. Grouping uses a
 * hash table to number keys by first appearance, and sorts just the distinct keys afterwards.
 * Failures in arguments come back as CellError, while a failed aggregate is an error Value that
 * sits in its own result cell.
 */
#include "functions/dynamic/grouping.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/ascii.h"
#include "functions/args.h"
#include "functions/dynamic/array_rows.h"
#include "functions/dynamic/row_order.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

struct AggregationName {
  std::string_view name;
  GroupAggregation aggregation;
};

// Matched against uppercased text, so entries must be in capitals. Several spellings may share one
// aggregation, as STDEV and STDEV.S do.
constexpr AggregationName kNames[] = {
    {"SUM", GroupAggregation::Sum},        {"AVERAGE", GroupAggregation::Average},
    {"COUNT", GroupAggregation::Count},    {"COUNTA", GroupAggregation::CountA},
    {"MAX", GroupAggregation::Max},        {"MIN", GroupAggregation::Min},
    {"PRODUCT", GroupAggregation::Product}, {"MEDIAN", GroupAggregation::Median},
    {"STDEV.S", GroupAggregation::StdevS}, {"STDEV", GroupAggregation::StdevS},
    {"STDEV.P", GroupAggregation::StdevP}, {"STDEVP", GroupAggregation::StdevP},
    {"VAR.S", GroupAggregation::VarS},     {"VAR", GroupAggregation::VarS},
    {"VAR.P", GroupAggregation::VarP},     {"VARP", GroupAggregation::VarP},
};

// SUBTOTAL's numbering: 1 average, 2 count, ... 11 population variance.
constexpr GroupAggregation kByNumber[] = {
    GroupAggregation::Average, GroupAggregation::Count, GroupAggregation::CountA, GroupAggregation::Max,
    GroupAggregation::Min,     GroupAggregation::Product, GroupAggregation::StdevS, GroupAggregation::StdevP,
    GroupAggregation::Sum,     GroupAggregation::VarS,  GroupAggregation::VarP,
};

core::CellResult<GroupAggregation> aggregation_from_number(double x) {
  if (!std::isfinite(x)) return CellError::Value;
  double n = std::trunc(x);
  // Tested apart because the median has no place in kByNumber. The fraction is already cut, so
  // 12.7 counts as 12.
  if (n == 12) return GroupAggregation::Median;
  // The hundreds are a second spelling of the same codes: 109 becomes 9, which is index 8, Sum.
  // 112 is outside the range and ends as #VALUE!.
  if (n >= 101 && n <= 111) n -= 100;
  if (n >= 1 && n <= 11) return kByNumber[static_cast<int>(n) - 1];
  return CellError::Value;
}

core::CellResult<GroupAggregation> aggregation_from_text(std::string_view text) {
  std::string upper = core::ascii_to_upper(text);
  std::string_view name = upper;
  // Written in capitals because it is compared after uppercasing: "_xlfn.VAR.P" becomes
  // "_XLFN.VAR.P" and then "VAR.P".
  constexpr std::string_view kPrefix = "_XLFN.";
  if (name.starts_with(kPrefix)) name.remove_prefix(kPrefix.size());
  for (const AggregationName& entry : kNames)
    if (entry.name == name) return entry.aggregation;
  return CellError::Value;
}

// Turns overflow or NaN into #NUM!. Negative zero also equals 0, so the second line replaces it
// with plain 0.0.
Value number_or_num_error(double x) {
  if (!std::isfinite(x)) return Value::error(CellError::Num);
  return Value::number(x == 0 ? 0.0 : x);
}

double sum_of_squares_about_mean(std::span<const double> xs, double mean) {
  double total = 0;
  for (double x : xs) total += (x - mean) * (x - mean);
  return total;
}

}  // namespace

core::CellResult<GroupAggregation> aggregation_from_value(const Value& value) {
  const Value& v = scalar_of(value);
  if (v.is_error()) return v.as_error();
  if (v.is_number()) return aggregation_from_number(v.as_number());
  if (v.is_text()) return aggregation_from_text(v.as_text());
  return CellError::Value;
}

Value aggregate_values(const ArgArray& values, uint64_t col, std::span<const uint64_t> rows,
                       GroupAggregation aggregation, std::vector<double>& scratch) {
  const std::span<const Value> cells = values.values();
  const uint64_t width = values.cols();
  // Counts whatever is not blank, text and errors included, so it must return before the loop
  // below, where an error cell would become the result.
  if (aggregation == GroupAggregation::CountA) {
    uint64_t count = 0;
    for (uint64_t r : rows) count += !cells[r * width + col].is_empty();
    return Value::number(double(count));
  }
  // COUNT passes over errors; the aggregations other than COUNT and COUNTA return the first error
  // met in row order.
  const bool skip_errors = aggregation == GroupAggregation::Count;
  // Sums, counts, extremes and products need no list of the numbers.
  const bool needs_list = aggregation >= GroupAggregation::Median;
  // The caller's buffer may still hold numbers from the previous column or group. It is filled
  // from Median onward in the enum, so the order of GroupAggregation matters: an aggregation that
  // needs the list has to stand after Median.
  scratch.clear();
  double sum = 0, product = 1, low = 0, high = 0;
  uint64_t n = 0;
  for (uint64_t r : rows) {
    const Value& cell = cells[r * width + col];
    // Text, blanks and logicals add nothing, and n counts the numbers alone.
    if (cell.is_number()) {
      double x = cell.as_number();
      // The first number seeds both extremes; starting from 0 would make the minimum of {4,9} 0.
      // Without any numbers both stay 0, which is then the MAX and MIN result.
      if (n == 0) low = high = x;
      low = std::min(low, x);
      high = std::max(high, x);
      sum += x;
      product *= x;
      ++n;
      if (needs_list) scratch.push_back(x);
    } else if (cell.is_error() && !skip_errors) {
      return Value::error(cell.as_error());
    }
  }
  switch (aggregation) {
    case GroupAggregation::Sum:
      return number_or_num_error(sum);
    case GroupAggregation::Average:
      if (n == 0) return Value::error(CellError::Div0);
      return number_or_num_error(sum / double(n));
    case GroupAggregation::Count:
    case GroupAggregation::CountA:
      return Value::number(double(n));
    case GroupAggregation::Max:
      return number_or_num_error(high);
    case GroupAggregation::Min:
      return number_or_num_error(low);
    // The running product starts at 1, so a group without numbers needs its 0 spelled out.
    case GroupAggregation::Product:
      return number_or_num_error(n == 0 ? 0.0 : product);
    case GroupAggregation::Median: {
      if (n == 0) return Value::error(CellError::Num);
      // For {7,1,5,3} middle is index 2; nth_element puts 5 there with 1 and 3 before it in some
      // order. An even count also needs the largest of that front part, 3, giving (3 + 5) / 2 = 4.
      // An odd count returns the middle itself. The buffer is left reordered, which no later call
      // depends on.
      auto middle = scratch.begin() + ptrdiff_t(n / 2);
      std::nth_element(scratch.begin(), middle, scratch.end());
      double upper = *middle;
      if (n % 2 == 1) return number_or_num_error(upper);
      double lower = *std::max_element(scratch.begin(), middle);
      return number_or_num_error((lower + upper) / 2);
    }
    case GroupAggregation::StdevS:
    case GroupAggregation::StdevP:
    case GroupAggregation::VarS:
    case GroupAggregation::VarP: {
      const bool sample = aggregation == GroupAggregation::StdevS || aggregation == GroupAggregation::VarS;
      // A sample divides by n - 1, so it needs two numbers; a population needs one.
      if (n == 0 || (sample && n < 2)) return Value::error(CellError::Div0);
      double mean = sum / double(n);
      // For {2,4,6} the mean is 4 and the squares add up to 8: the sample variance is 8 / 2 = 4,
      // the population variance 8 / 3. This takes a second pass over the numbers because the mean
      // has to be known first.
      double variance = sum_of_squares_about_mean(scratch, mean) / double(sample ? n - 1 : n);
      if (!std::isfinite(variance)) return Value::error(CellError::Num);
      bool root = aggregation == GroupAggregation::StdevS || aggregation == GroupAggregation::StdevP;
      return number_or_num_error(root ? std::sqrt(variance) : variance);
    }
  }
  return Value::error(CellError::Value);
}

namespace {

// Guesses from the first two rows of the values, not from the keys: text in every column above a
// row that is not all text means headers. {"Sales";10} has one, {"a";"b"} has none, and a single
// row cannot be judged and counts as data.
bool detect_headers(const ArgArray& values) {
  if (values.rows() < 2) return false;
  const uint64_t width = values.cols();
  std::span<const Value> cells = values.values();
  bool first_all_text = true, second_all_text = true;
  for (uint64_t c = 0; c < width; ++c) {
    first_all_text = first_all_text && cells[c].is_text();
    second_all_text = second_all_text && cells[width + c].is_text();
  }
  return first_all_text && !second_all_text;
}

Value numbered_label(std::string_view prefix, uint64_t number) {
  std::string text(prefix);
  text += std::to_string(number);
  return Value::text(text);
}

}  // namespace

core::CellResult<GroupingFields> grouping_fields(std::span<const ArgArray* const> keys, const ArgArray& values,
                                                 std::optional<int64_t> field_headers,
                                                 const ArgArray* filter) {
  const uint64_t rows = values.rows();
  for (const ArgArray* key : keys)
    if (key->rows() != rows) return CellError::Value;
  // Two independent facts are packed into the mode: 1 has a header row but hides it, 2 has none
  // and shows generated labels, 3 has one and shows it, 0 neither. Detection yields 3 or 0.
  int64_t mode = 0;
  if (field_headers) {
    if (*field_headers < 0 || *field_headers > 3) return CellError::Value;
    mode = *field_headers;
  } else {
    mode = detect_headers(values) ? 3 : 0;
  }
  GroupingFields fields;
  fields.has_headers = mode == 1 || mode == 3;
  fields.show_headers = mode == 2 || mode == 3;

  // The number runs on across the key arrays, so two row keys and one column key without headers
  // become Field 1, Field 2 and Field 3.
  uint64_t running = 1;
  for (const ArgArray* key : keys) {
    for (uint64_t c = 0; c < key->cols(); ++c, ++running)
      fields.field_labels.push_back(fields.has_headers ? key->at(0, c) : numbered_label("Field ", running));
  }
  for (uint64_t c = 0; c < values.cols(); ++c)
    fields.value_labels.push_back(fields.has_headers ? values.at(0, c) : numbered_label("Value ", c + 1));

  // The header row is skipped but positions are not shifted: the first data row is then 1,
  // matching the rows of keys and values.
  const uint64_t first = fields.has_headers ? 1 : 0;
  if (filter == nullptr) {
    fields.included_rows.reserve(rows - first);
    for (uint64_t r = first; r < rows; ++r) fields.included_rows.push_back(r);
    return fields;
  }
  // Flags line up with input positions, so with headers flags[0] belongs to the header row and is
  // not read. A blank flag matches no branch below and leaves its row out, while text or an error
  // fails the whole call.
  std::span<const Value> flags = filter->values();
  const uint64_t end = std::min<uint64_t>(rows, flags.size());
  for (uint64_t r = first; r < end; ++r) {
    const Value& flag = flags[r];
    bool keep = false;
    if (flag.is_number()) {
      keep = flag.as_number() != 0;
    } else if (flag.is_bool()) {
      keep = flag.as_bool();
    } else if (flag.is_text()) {
      return CellError::Value;
    } else if (flag.is_error()) {
      return flag.as_error();
    } else if (flag.is_array()) {
      // A nested array counts by its first cell, like any scalar reading.
      const Value& inner = scalar_of(flag);
      if (inner.is_text()) return CellError::Value;
      if (inner.is_error()) return inner.as_error();
      keep = inner.is_number() ? inner.as_number() != 0 : inner.is_bool() && inner.as_bool();
    }
    if (keep) fields.included_rows.push_back(r);
  }
  return fields;
}

namespace {

// Open addressing over row hashes; each slot holds a group number plus one
// (0 is free). Groups are found by hash and confirmed by comparing rows.
class GroupTable {
 public:
  // The starting size must be a power of two, since grow derives mask_ from it and doubling keeps
  // it one. cells_ is a span, so the cells behind keys must outlive the table.
  explicit GroupTable(const ArgArray& keys) : cells_(keys.values()), width_(keys.cols()) { grow(64); }

  // The group of the row at `position`, a new one when its key is new.
  uint32_t find_or_add(uint64_t position) {
    std::span<const Value> row = key_row(position);
    uint64_t hash = row_hash(row);
    // Keeps the slots at most half full, so the probe below is sure to reach a free slot and end.
    // With 64 slots the table doubles once it holds 32 groups, as 33 * 2 exceeds 64.
    if ((first_row_.size() + 1) * 2 > slots_.size()) grow(slots_.size() * 2);
    for (uint64_t i = hash & mask_;; i = (i + 1) & mask_) {
      uint32_t slot = slots_[i];
      if (slot == 0) {
        uint32_t group = uint32_t(first_row_.size());
        slots_[i] = group + 1;
        first_row_.push_back(position);
        hashes_.push_back(hash);
        return group;
      }
      uint32_t group = slot - 1;
      // The stored hash rules out most other keys cheaply; same_row then decides, since different
      // keys can share a hash.
      if (hashes_[group] == hash && same_row(key_row(first_row_[group]), row)) return group;
    }
  }

  // Indexed by group number, which follows first appearance in the input, not sorted order.
  std::vector<uint64_t>& first_rows() { return first_row_; }

  std::span<const Value> key_row(uint64_t position) const { return cells_.subspan(position * width_, width_); }

 private:
  // Places the groups again from their stored hashes. No rows are compared, because the groups are
  // already known to differ, so the first free slot will do.
  void grow(uint64_t size) {
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (uint32_t g = 0; g < first_row_.size(); ++g) {
      uint64_t i = hashes_[g] & mask_;
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = g + 1;
    }
  }

  std::span<const Value> cells_;
  uint64_t width_;
  std::vector<uint32_t> slots_;
  uint64_t mask_ = 0;
  std::vector<uint64_t> first_row_;
  std::vector<uint64_t> hashes_;
};

}  // namespace

// Traced with keys b, a, b at positions 1, 2, 3: found is 0,1,0 and first is 1,2. Sorting puts
// group 1 ahead, so rank is 1,0 and group_of 1,0,1. The offsets become 0,1,3 and rows 2,1,3, so
// group a owns row 2 and group b rows 1 and 3.
RowGroups distinct_sorted_rows(const ArgArray& keys, std::span<const uint64_t> included_rows, int64_t sort) {
  GroupTable table(keys);
  std::vector<uint32_t> found(included_rows.size());
  for (size_t i = 0; i < included_rows.size(); ++i) found[i] = table.find_or_add(included_rows[i]);
  const std::vector<uint64_t>& first = table.first_rows();
  const size_t count = first.size();

  // Order the distinct key rows only.
  std::vector<uint32_t> order(count);
  for (uint32_t g = 0; g < count; ++g) order[g] = g;
  const uint64_t width = keys.cols();
  const uint64_t sort_col = sort == 0 ? 0 : uint64_t(sort < 0 ? -sort : sort);
  const int8_t direction = sort < 0 ? kDescending : kAscending;
  std::vector<int8_t> ascending(width, kAscending);
  // A sort column of 0 or beyond the keys goes straight to the full-row comparison. That
  // comparison also breaks ties, ascending even when the chosen column is descending.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    std::span<const Value> ra = table.key_row(first[a]), rb = table.key_row(first[b]);
    if (sort_col != 0 && sort_col <= width) {
      std::strong_ordering o = compare_key_cells(ra[sort_col - 1], rb[sort_col - 1], direction);
      if (o != 0) return o < 0;
    }
    return compare_rows(ra, rb, ascending) < 0;
  });
  // The inverse of order: it maps a number given by first appearance to the place in sorted order.
  std::vector<uint32_t> rank(count);
  for (uint32_t i = 0; i < count; ++i) rank[order[i]] = i;

  RowGroups groups;
  groups.first_row.resize(count);
  for (uint32_t i = 0; i < count; ++i) groups.first_row[i] = first[order[i]];
  groups.group_of.resize(found.size());
  // Sizes are counted one place to the right, so the running sum below turns them into start
  // positions, with the total in the extra last entry.
  groups.offsets.assign(count + 1, 0);
  for (size_t i = 0; i < found.size(); ++i) {
    uint32_t g = rank[found[i]];
    groups.group_of[i] = g;
    ++groups.offsets[g + 1];
  }
  for (size_t g = 0; g < count; ++g) groups.offsets[g + 1] += groups.offsets[g];
  // Counting sort keeps every group's rows in input order.
  groups.rows.resize(found.size());
  // A copy of the group starts that advances as rows are placed, leaving offsets intact for
  // rows_of. The closing total is dropped because no group starts there.
  std::vector<uint64_t> next(groups.offsets.begin(), groups.offsets.end() - 1);
  for (size_t i = 0; i < found.size(); ++i) groups.rows[next[groups.group_of[i]]++] = included_rows[i];
  return groups;
}

// None stays distinct from 0 so that a caller can choose its own default: function_groupby reads a
// missing total depth as 1 but an explicit 0 as no total.
core::CellResult<std::optional<int64_t>> optional_group_integer(std::span<const FunctionArg> args, size_t i) {
  if (!arg_given(args, i)) return std::optional<int64_t>();
  auto value = arg_bounded_integer(args, i, CellError::Num);
  if (!value) return value.error();
  return std::optional<int64_t>(*value);
}

}  // namespace functions
