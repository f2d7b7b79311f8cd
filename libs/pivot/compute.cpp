/*
 * Computes a PivotTable's report from its source rows. The rows fall into distinct pairs of a row
 * path and a column path; each pair's values feed one group of aggregators, which is then merged
 * into every subtotal and total cell above it. Cells are found by trie nodes, one trie per axis,
 * with node 0 standing for the whole axis. Size limits are checked before the aggregators are
 * allocated. Item trees, column entries and captions then go to lay_out_report together with
 * value_cell, which works out one value cell from the finished aggregators.
 */
#include "pivot/compute.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "core/text_space.h"
#include "model/table.h"
#include "pivot/calc_field.h"
#include "pivot/layout.h"
#include "pivot/pivot_fields.h"
#include "pivot/pivot_item_tree.h"
#include "pivot/source_read.h"

namespace pivot {

// An empty value changes nothing, while text, booleans and errors raise count_all only. The first
// error fed is the one kept, so rows must come in ascending order for it to be the topmost.
void Aggregator::feed(const core::Value& value, uint64_t row) {
  switch (value.kind()) {
    case core::ValueKind::Empty:
      return;
    case core::ValueKind::Number: {
      const double v = value.as_number();
      ++count_all;
      ++count_numbers;
      sum += v;
      // The first number is stored rather than combined, so the starting values of product, min
      // and max do not matter.
      if (count_numbers == 1) {
        product = min = max = v;
      } else {
        product *= v;
        min = std::min(min, v);
        max = std::max(max, v);
      }
      // Running mean and sum of squared deviations, which avoids subtracting two large sums. The
      // numbers 2, 4, 6 give means 2, 3, 4 and m2 0, 2, 8, hence a sample variance of 8 / 2 = 4.
      // m2 needs both the old and the new mean, so mean is stored last.
      const double next_mean = mean + (v - mean) / double(count_numbers);
      m2 += (v - next_mean) * (v - mean);
      mean = next_mean;
      return;
    }
    case core::ValueKind::Error:
      ++count_all;
      // 255 means that no error has been met.
      if (first_error == 255) {
        first_error = uint8_t(value.as_error());
        error_row = row;
      }
      return;
    default:
      ++count_all;
      return;
  }
}

// Leaves this aggregator as if it had also been fed the other's values, apart from rounding.
void Aggregator::merge(const Aggregator& other) {
  count_all += other.count_all;
  // The error from the lowest row wins, whatever the order of merging. This needs an aggregator
  // without an error to hold an error_row no smaller than any real row.
  if (other.error_row < error_row) {
    first_error = other.first_error;
    error_row = other.error_row;
  }
  if (other.count_numbers == 0) return;
  // Taking the other side over whole keeps this side's starting product, min and max out of the
  // result.
  if (count_numbers == 0) {
    count_numbers = other.count_numbers;
    sum = other.sum;
    product = other.product;
    min = other.min;
    max = other.max;
    mean = other.mean;
    m2 = other.m2;
    return;
  }
  const double na = double(count_numbers);
  const double nb = double(other.count_numbers);
  const double n = na + nb;
  // Joins two means and deviation sums without the numbers themselves. For {2} and {4, 6} the
  // means are 2 and 5 and m2 is 0 and 2; delta is 3, so the mean becomes 2 + 3 * 2 / 3 = 4 and m2
  // becomes 2 + 9 * 1 * 2 / 3 = 8, the same as feeding 2, 4, 6.
  const double delta = other.mean - mean;
  count_numbers += other.count_numbers;
  sum += other.sum;
  product *= other.product;
  min = std::min(min, other.min);
  max = std::max(max, other.max);
  mean += delta * nb / n;
  m2 += other.m2 + delta * delta * na * nb / n;
}

namespace {

// An overflowed or undefined result becomes #NUM!, and negative zero becomes plain zero.
core::Value finite_number(double x) {
  if (!std::isfinite(x)) return core::Value::error(core::CellError::Num);
  return core::Value::number(x == 0 ? 0.0 : x);
}

core::Value div0() { return core::Value::error(core::CellError::Div0); }

}  // namespace

core::Value aggregate_value(const Aggregator& agg, model::AggFunc func) {
  using F = model::AggFunc;
  // The counts are answered before the error check, so an error among the values does not spoil
  // them. Every other function returns the first error.
  if (func == F::Count) return core::Value::number(double(agg.count_all));
  if (func == F::CountNumbers) return core::Value::number(double(agg.count_numbers));
  if (agg.first_error != 255) return core::Value::error(core::CellError(agg.first_error));
  const double n = double(agg.count_numbers);
  switch (func) {
    case F::Sum:
      return finite_number(agg.sum);
    case F::Average:
      // Without numbers an average has no divisor and gives #DIV/0!, while Max, Min and Product
      // give 0.
      return agg.count_numbers == 0 ? div0() : finite_number(agg.sum / n);
    case F::Max:
      return finite_number(agg.count_numbers == 0 ? 0 : agg.max);
    case F::Min:
      return finite_number(agg.count_numbers == 0 ? 0 : agg.min);
    case F::Product:
      return finite_number(agg.count_numbers == 0 ? 0 : agg.product);
    case F::StdDev:
      // The sample forms divide by n - 1 and so need two numbers. The max keeps a result that
      // rounding pushed below zero out of the square root; with the computed value as its first
      // argument, a NaN still comes through and ends as #NUM!.
      return agg.count_numbers < 2 ? div0() : finite_number(std::sqrt(std::max(agg.m2 / (n - 1), 0.0)));
    case F::StdDevP:
      return agg.count_numbers == 0 ? div0() : finite_number(std::sqrt(std::max(agg.m2 / n, 0.0)));
    case F::Var:
      return agg.count_numbers < 2 ? div0() : finite_number(std::max(agg.m2 / (n - 1), 0.0));
    case F::VarP:
      return agg.count_numbers == 0 ? div0() : finite_number(std::max(agg.m2 / n, 0.0));
    case F::Count:
    case F::CountNumbers:
      break;
  }
  return core::Value();
}

// 25 of a total of 200 gives 0.125. The value's own error goes before the total's, a total of zero
// gives #DIV/0!, and a value that is not a number comes back unchanged when the total is a number.
core::Value pivot_percent_of(const core::Value& r, const core::Value& total) {
  if (r.is_error()) return r;
  if (total.is_number()) {
    if (!r.is_number()) return r;
    if (total.as_number() == 0) return div0();
    return finite_number(r.as_number() / total.as_number());
  }
  if (total.is_error()) return total;
  return r;
}

namespace {

// The distinct prefixes of one axis's paths as the nodes of a trie; node 0
// is the empty prefix.
class PrefixTrie {
 public:
  // Nodes are numbered in the order they are created, so size() is one past the highest node
  // number.
  uint32_t child(uint32_t node, uint32_t item) {
    auto [it, added] = children_.try_emplace(key(node, item), count_);
    if (added) ++count_;
    return it->second;
  }
  // Looking up never adds a node. The cell index is sized from the tries, so a node added later
  // would fall outside its dense table.
  std::optional<uint32_t> find(uint32_t node, uint32_t item) const {
    auto it = children_.find(key(node, item));
    if (it == children_.end()) return std::nullopt;
    return it->second;
  }
  uint32_t size() const { return count_; }
  std::optional<uint32_t> node_of(ItemPathView path) const {
    uint32_t node = 0;
    for (uint32_t item : path) {
      std::optional<uint32_t> next = find(node, item);
      if (!next) return std::nullopt;
      node = *next;
    }
    return node;
  }

 private:
  // The node fills the upper 32 bits and the item the lower 32, so no two pairs share a key.
  static uint64_t key(uint32_t node, uint32_t item) { return (uint64_t(node) << 32) | item; }
  std::unordered_map<uint64_t, uint32_t> children_;
  uint32_t count_ = 1;
};

// Every full path's prefix nodes, lengths 0 to depth, one after another.
std::vector<uint32_t> prefix_nodes(const ItemPathSet& paths, PrefixTrie& trie) {
  // Path p starts at p * (depth + 1). With depth 2, path 2 takes entries 6 to 8: entry 6 is node
  // 0, entry 7 its first item and entry 8 the full path.
  const size_t depth = paths.depth();
  std::vector<uint32_t> out;
  out.reserve(paths.size() * (depth + 1));
  for (size_t p = 0; p < paths.size(); ++p) {
    const ItemPathView path = paths[p];
    uint32_t node = 0;
    out.push_back(node);
    for (size_t i = 0; i < depth; ++i) {
      node = trie.child(node, path[i]);
      out.push_back(node);
    }
  }
  return out;
}

uint64_t cell_key(uint32_t row_node, uint32_t column_node) {
  return (uint64_t(row_node) << 32) | column_node;
}

// Cell numbers by (row key, column key): a dense table when the product of
// the two key ranges is small, else a hash map on both keys in one word.
class CellIndex {
 public:
  static constexpr uint64_t kDenseLimit = 1u << 24;
  static constexpr uint32_t kNone = UINT32_MAX;

  // Must run before the first lookup, since the dense table has no entries until then.
  void reset(uint64_t rows, uint64_t columns) {
    columns_ = columns;
    dense_ = rows * columns <= kDenseLimit;
    if (dense_) table_.assign(size_t(rows * columns), kNone);
  }
  // The cell's number, and whether it was added now with number `next`.
  std::pair<uint32_t, bool> find_or_add(uint32_t row, uint32_t column, uint32_t next) {
    // The dense table has no range check, so row and column must stay below the counts given to
    // reset. With 5 columns, row 2 and column 3 share slot 2 * 5 + 3 = 13.
    if (dense_) {
      uint32_t& slot = table_[size_t(row * columns_ + column)];
      if (slot != kNone) return {slot, false};
      slot = next;
      return {next, true};
    }
    auto [it, added] = map_.try_emplace(cell_key(row, column), next);
    return {it->second, added};
  }
  uint32_t find(uint32_t row, uint32_t column) const {
    if (dense_) return table_[size_t(row * columns_ + column)];
    auto it = map_.find(cell_key(row, column));
    return it == map_.end() ? kNone : it->second;
  }

 private:
  bool dense_ = true;
  uint64_t columns_ = 0;
  std::vector<uint32_t> table_;
  std::unordered_map<uint64_t, uint32_t> map_;
};

struct ValueSpec {
  const model::PivotValue* value = nullptr;
  bool calculated = false;
  size_t index = 0;  // source column or calculated field
};

// Everything the value cells are computed from.
class ReportCells {
 public:
  // The workbook is held by reference and the specs as a span, so both must outlive this object,
  // and the spec list must not grow meanwhile.
  ReportCells(const model::Workbook& workbook, std::span<const ValueSpec> specs, size_t slots)
      : workbook_(workbook), specs_(specs), slots_(slots) {}

  CellIndex index;
  size_t cell_count = 0;
  // Cell c starts at c * slots, with one slot for each value field followed by one for each extra
  // source column. With 2 value fields and 1 extra column, cell 4 holds aggregators 12 to 14.
  std::vector<Aggregator> aggregators;  // slots per cell
  PrefixTrie row_trie;
  PrefixTrie column_trie;
  std::vector<size_t> extra_sources;  // source column of each extra slot
  // Calculated fields, prepared for evaluation.
  std::vector<PreparedCalcField> prepared;
  // Matches prepared by index; an entry stays unset when its formula did not compile.
  std::vector<std::optional<BoundCalcFormula>> bound;

  size_t slots() const { return slots_; }

  // The value before any show-as view, or empty when no source row falls where the two nodes meet.
  // The check against the trie sizes keeps unknown nodes away from the dense table.
  core::Value raw(uint32_t row_node, uint32_t column_node, size_t value) {
    if (row_node >= row_trie.size() || column_node >= column_trie.size()) return core::Value();
    const uint32_t at = index.find(row_node, column_node);
    if (at == CellIndex::kNone) return core::Value();
    const Aggregator* cell = &aggregators[size_t(at) * slots_];
    const ValueSpec& spec = specs_[value];
    if (!spec.calculated) return aggregate_value(cell[value], spec.value->func);
    return calculated(cell, spec.index);
  }

 private:
  // The formula works on the cell's column sums, not on results per row: for A / B over the rows
  // 10, 2 and 20, 8 it divides 30 by 10 and gives 3. The value field's own function plays no part.
  core::Value calculated(const Aggregator* cell, size_t field) {
    auto resolve = [&](std::string_view name) -> core::Value {
      const std::string_view trimmed = core::trim_white_space(name);
      for (size_t e = 0; e < extra_sources.size(); ++e) {
        if (!core::ascii_iequals(source_names_[extra_sources[e]], trimmed)) continue;
        const Aggregator& agg = cell[specs_.size() + e];
        // An error in any of the column's values for this cell stands in for its sum and so
        // reaches the formula.
        if (agg.first_error != 255) return core::Value::error(core::CellError(agg.first_error));
        return finite_number(agg.sum);
      }
      return core::Value::error(core::CellError::Name);
    };
    auto evaluate = [&](const PreparedCalcField& f, std::span<const core::Value> values) -> core::Value {
      // The field's number is worked out from its address, so f must be an element of prepared
      // itself and not a copy.
      const size_t index = size_t(&f - prepared.data());
      if (index >= bound.size() || !bound[index]) return core::Value::error(core::CellError::Name);
      return bound[index]->evaluate(workbook_, values);
    };
    const CalculatedFieldContext context{prepared, resolve, evaluate};
    return evaluate_calculated_field(field, context);
  }

 public:
  // Set by the caller after construction; it is needed before the first calculated cell is asked
  // for.
  std::span<const std::string> source_names_;

 private:
  const model::Workbook& workbook_;
  std::span<const ValueSpec> specs_;
  size_t slots_;
};

core::Failure fail_text(std::string_view text) { return core::fail(std::string(text)); }

// Field names a calculated field reaches, depth first, each field once.
void collect_dependencies(size_t field, const CompiledCalcFields& calcs,
                          std::span<const std::string> source_names, std::vector<uint8_t>& visited,
                          std::vector<size_t>& out) {
  // The visited mark also ends circular references: if A names B and B names A, the second visit
  // to A returns at once.
  if (field >= calcs.compiled.size() || visited[field]) return;
  visited[field] = 1;
  const auto* compiled = std::get_if<CompiledCalcFormula>(&calcs.compiled[field]);
  if (!compiled) return;
  for (const std::string& reference : compiled->references) {
    const std::string_view name = core::trim_white_space(reference);
    if (const auto column = core::position_ignore_case(source_names, name)) {
      // out is shared by all calculated value fields, so a column gets one slot however often it
      // is named. With Profit = Sales - Cost and Margin = Profit / Sales, Margin collects Sales
      // and Cost once each.
      if (std::find(out.begin(), out.end(), *column) == out.end()) out.push_back(*column);
      continue;
    }
    for (size_t k = 0; k < calcs.names.size(); ++k) {
      if (core::ascii_iequals(core::trim_white_space(calcs.names[k]), name)) {
        collect_dependencies(k, calcs, source_names, visited, out);
        break;
      }
    }
  }
}

// A map key made of the raw bytes of the path, the node and the value number. The last two have a
// fixed size, so paths of different lengths give keys of different lengths and cannot collide.
std::string path_bytes(ItemPathView path, uint32_t column_node, size_t value) {
  std::string key(path.size() * sizeof(uint32_t) + sizeof(uint32_t) + sizeof(size_t), '\0');
  char* at = key.data();
  // An empty path may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!path.empty()) std::memcpy(at, path.data(), path.size() * sizeof(uint32_t));
  at += path.size() * sizeof(uint32_t);
  std::memcpy(at, &column_node, sizeof(uint32_t));
  std::memcpy(at + sizeof(uint32_t), &value, sizeof(size_t));
  return key;
}

}  // namespace

core::Result<PivotReport> pivot_compute_report(const model::Workbook& workbook,
                                               const model::PivotTable& pivot, size_t sheet) {
  core::Result<PivotSource> source = pivot_build_source(workbook, pivot.source, sheet);
  if (!source) return source.failure();
  return pivot_compute_report_from(workbook, pivot, *source);
}

core::Result<PivotReport> pivot_compute_report_from(const model::Workbook& workbook,
                                                    const model::PivotTable& pivot,
                                                    const PivotSource& source) {
  const std::span<const std::string> names = source.names;
  const size_t row_fields = resolve_pivot_fields(names, pivot.rows).size();
  const size_t column_fields = resolve_pivot_fields(names, pivot.columns).size();

  // Value fields: a source column of that name, else a calculated field.
  std::vector<ValueSpec> specs;
  // A value field that names neither is left out, so from here on a value number is a position in
  // specs, not in pivot.values.
  for (const model::PivotValue& value : pivot.values) {
    if (const auto column = core::position_ignore_case(names, value.source_col)) {
      specs.push_back(ValueSpec{&value, false, *column});
      continue;
    }
    const std::string_view trimmed = core::trim_white_space(value.source_col);
    for (size_t k = 0; k < pivot.calculated_fields.size() && k < kMaxCalculatedFields; ++k) {
      if (core::ascii_iequals(core::trim_white_space(pivot.calculated_fields[k].name), trimmed)) {
        specs.push_back(ValueSpec{&value, true, k});
        break;
      }
    }
  }
  if (row_fields + column_fields > kMaxAxisFields)
    return core::fail(fmt::format("A PivotTable can have at most {} row and column fields.", kMaxAxisFields));
  if (specs.size() > kMaxValueFields)
    return core::fail(fmt::format("A PivotTable can have at most {} value fields.", kMaxValueFields));
  const size_t values = specs.size();
  // A single value field stays on the columns even when values_on_rows is set.
  const bool values_mode = values >= 2 && pivot.values_on_rows;

  // Calculated fields and the source columns they depend on.
  CompiledCalcFields calcs;
  std::vector<size_t> extra;
  if (std::any_of(specs.begin(), specs.end(), [](const ValueSpec& s) { return s.calculated; })) {
    calcs = compile_calc_fields(pivot, names);
    std::vector<uint8_t> visited(calcs.compiled.size(), 0);
    for (const ValueSpec& spec : specs) {
      if (!spec.calculated) continue;
      std::fill(visited.begin(), visited.end(), 0);
      collect_dependencies(spec.index, calcs, names, visited, extra);
    }
  }
  const size_t slots = values + extra.size();

  PivotItemPaths items = collect_pivot_item_paths(workbook, source, pivot);

  // Displayed column paths: cut after their first collapsed item.
  if (column_fields > 0) {
    ItemPathSet displayed(column_fields);
    const CollapsedItems collapsed(items.columns.fields, items.columns.tables);
    ItemPath cut;
    for (size_t p = 0; p < items.columns.paths.size(); ++p) {
      const ItemPathView path = items.columns.paths[p];
      cut.assign(path.begin(), path.end());
      for (size_t level = 0; level < cut.size(); ++level) {
        if (collapsed(level, cut[level])) {
          // Zeroing the levels below the collapsed item makes paths that differ only there equal:
          // with item 3 collapsed, (3, 1) and (3, 4) both become (3, 0) and count as one column.
          std::fill(cut.begin() + std::ptrdiff_t(level + 1), cut.end(), 0u);
          break;
        }
      }
      displayed.insert(cut);
    }
    // An early lower bound that leaves out subtotal columns, so an oversized report is refused
    // before any aggregation. 40 displayed paths with a grand total and 3 value fields make 41 * 3
    // = 123 columns. The exact number is checked again once the entries are known.
    const uint64_t columns =
        (uint64_t(displayed.size()) + (pivot.grand_totals_rows ? 1 : 0)) * std::max<uint64_t>(values, 1);
    if (columns > kMaxReportColumns) return fail_text(kReportWontFit);
  }

  // Aggregate each distinct (row path, column path) pair, then add it into
  // every prefix cell it belongs to.
  std::vector<size_t> slot_columns(slots, SIZE_MAX);
  for (size_t v = 0; v < values; ++v)
    if (!specs[v].calculated) slot_columns[v] = specs[v].index;
  for (size_t e = 0; e < extra.size(); ++e) slot_columns[values + e] = extra[e];

  // The distinct (row path, column path) pairs the rows fall into.
  CellIndex leaf_of;
  leaf_of.reset(items.rows.paths.size(), items.columns.paths.size());
  std::vector<uint64_t> leaf_keys;
  std::vector<uint32_t> leaf_of_row(items.selected.size());
  for (size_t k = 0; k < items.selected.size(); ++k) {
    const PivotRowPaths& selected = items.selected[k];
    const auto [leaf, added] =
        leaf_of.find_or_add(selected.row_path, selected.column_path, uint32_t(leaf_keys.size()));
    if (added) leaf_keys.push_back(cell_key(selected.row_path, selected.column_path));
    leaf_of_row[k] = leaf;
  }

  // Every cell a pair adds into gets its number, and the sizes are checked,
  // before any aggregator is allocated.
  ReportCells cells(workbook, specs, slots);
  cells.extra_sources = extra;
  cells.source_names_ = names;
  const std::vector<uint32_t> row_nodes = prefix_nodes(items.rows.paths, cells.row_trie);
  const std::vector<uint32_t> column_nodes = prefix_nodes(items.columns.paths, cells.column_trie);
  const size_t row_depth = items.rows.paths.depth() + 1;
  const size_t column_depth = items.columns.paths.depth() + 1;
  // Both tries must be complete here, because their sizes fix the dimensions of the index.
  cells.index.reset(cells.row_trie.size(), cells.column_trie.size());
  std::vector<uint32_t> leaf_cell(leaf_keys.size());
  for (size_t leaf = 0; leaf < leaf_keys.size(); ++leaf) {
    const uint32_t row_path = uint32_t(leaf_keys[leaf] >> 32);
    const uint32_t column_path = uint32_t(leaf_keys[leaf]);
    // A pair belongs to each combination of a row prefix and a column prefix. Two row fields and
    // one column field give 3 * 2 = 6 cells, from the grand total to the full paths; pairs with
    // equal prefixes share those cells.
    for (size_t i = 0; i < row_depth; ++i) {
      for (size_t j = 0; j < column_depth; ++j) {
        const auto [cell, added] =
            cells.index.find_or_add(row_nodes[row_path * row_depth + i],
                                    column_nodes[column_path * column_depth + j], uint32_t(cells.cell_count));
        if (added && ++cells.cell_count > kMaxReportMapCells) return fail_text(kReportTooLarge);
        // The longest prefix on both axes is the pair's own cell, the one its rows feed directly.
        if (i + 1 == row_depth && j + 1 == column_depth) leaf_cell[leaf] = cell;
      }
    }
  }
  if (uint64_t(cells.cell_count) * std::max<size_t>(slots, 1) > kMaxReportAggregators)
    return fail_text(kReportTooLarge);
  cells.aggregators.resize(cells.cell_count * slots);

  // Rows feed their full-path cell in row order; every other cell adds up
  // the full-path cells below it.
  static const core::Value kEmpty;
  for (size_t k = 0; k < items.selected.size(); ++k) {
    const PivotRowPaths& selected = items.selected[k];
    // Pointer arithmetic, not indexing: with no value fields there are no
    // aggregators and nothing is fed.
    Aggregator* cell = cells.aggregators.data() + size_t(leaf_cell[leaf_of_row[k]]) * slots;
    // A source row may be shorter than the list of columns; the cells it lacks are read as empty.
    const std::vector<core::Value>& row = source.rows[selected.data_row];
    for (size_t s = 0; s < slots; ++s) {
      if (slot_columns[s] == SIZE_MAX) continue;
      cell[s].feed(slot_columns[s] < row.size() ? row[slot_columns[s]] : kEmpty, selected.data_row);
    }
  }
  for (size_t leaf = 0; leaf < leaf_keys.size(); ++leaf) {
    const uint32_t row_path = uint32_t(leaf_keys[leaf] >> 32);
    const uint32_t column_path = uint32_t(leaf_keys[leaf]);
    const Aggregator* from = cells.aggregators.data() + size_t(leaf_cell[leaf]) * slots;
    for (size_t i = 0; i < row_depth; ++i) {
      for (size_t j = 0; j < column_depth; ++j) {
        // The pair's own cell is the source of the merge, and adding it to itself would double its
        // values.
        if (i + 1 == row_depth && j + 1 == column_depth) continue;
        // This lookup cannot miss, since the numbering loop above visited the same combinations.
        const uint32_t cell = cells.index.find(row_nodes[row_path * row_depth + i],
                                               column_nodes[column_path * column_depth + j]);
        Aggregator* to = cells.aggregators.data() + size_t(cell) * slots;
        for (size_t s = 0; s < slots; ++s) to[s].merge(from[s]);
      }
    }
  }

  // Calculated fields prepared once per report.
  cells.prepared.resize(calcs.names.size());
  cells.bound.resize(calcs.names.size());
  for (size_t k = 0; k < calcs.names.size(); ++k) {
    cells.prepared[k].name = calcs.names[k];
    // A formula that failed to compile keeps its name but gets no tree and no bound copy, and
    // evaluate answers #NAME? for such a field.
    if (const auto* compiled = std::get_if<CompiledCalcFormula>(&calcs.compiled[k])) {
      cells.prepared[k].formula = compiled->tree;
      cells.prepared[k].names = compiled->references;
      cells.bound[k].emplace(*compiled);
    }
  }

  // Trees and column entries.
  const std::vector<ItemPathView> row_views = items.rows.paths.views();
  const std::vector<ItemNode> row_tree =
      pivot_group_level(row_views, 0, items.rows.fields, items.rows.tables);
  const ChildrenMap children = build_children_map(row_tree);
  std::vector<ColumnEntry> entries;
  if (column_fields > 0) {
    const std::vector<ItemPathView> column_views = items.columns.paths.views();
    const std::vector<ItemNode> column_tree =
        pivot_group_level(column_views, 0, items.columns.fields, items.columns.tables);
    entries = collect_item_paths(column_tree, items.columns.fields, items.columns.tables, pivot.subtotals);
    // The empty path leads to trie node 0, so the grand total column reads cells that are already
    // summed over all column items.
    if (pivot.grand_totals_rows) entries.push_back(ColumnEntry{{}, PivotColumnKind::GrandTotal});
  } else {
    // Without column fields a single entry, also with the empty path, carries the values as an
    // ordinary column.
    entries.push_back(ColumnEntry{{}, PivotColumnKind::Item});
  }

  std::vector<ValueColumn> value_columns;
  if (values_mode) {
    // The column leaves its value unset here, because each report line says which value field it
    // shows.
    for (size_t e = 0; e < entries.size(); ++e) value_columns.push_back(ValueColumn{e, std::nullopt});
  } else if (values > 0) {
    // The product is checked in 64 bits before the list is built. Value fields vary fastest: two
    // entries with two values give (0, 0), (0, 1), (1, 0), (1, 1).
    if (uint64_t(entries.size()) * values > kMaxReportColumns) return fail_text(kReportWontFit);
    for (size_t e = 0; e < entries.size(); ++e)
      for (size_t v = 0; v < values; ++v) value_columns.push_back(ValueColumn{e, v});
  } else if (column_fields > 0) {
    // Column items are listed even with no value field; value_cell then returns blank cells for
    // them.
    for (size_t e = 0; e < entries.size(); ++e) value_columns.push_back(ValueColumn{e, std::nullopt});
  }
  if (value_columns.size() > kMaxReportColumns) return fail_text(kReportWontFit);

  // An entry whose path has no node keeps UINT32_MAX, which value_cell turns into a blank cell.
  std::vector<uint32_t> entry_nodes(entries.size(), UINT32_MAX);
  for (size_t e = 0; e < entries.size(); ++e)
    if (auto node = cells.column_trie.node_of(entries[e].path)) entry_nodes[e] = *node;

  // Values as a row level: its position among the resolved row fields.
  size_t values_position = 0;
  if (values_mode) {
    // The stored position counts all row fields, while the layout knows only the resolved ones.
    // With rows Region, Old, Product, where Old does not resolve, and position 2, only Region
    // stands before the values, so the result is 1. Without a stored position the values come
    // last. Field numbers are taken from addresses, so field.field must point into pivot.rows.
    const size_t limit =
        std::min<size_t>(pivot.values_position.value_or(pivot.rows.size()), pivot.rows.size());
    for (const ResolvedPivotField& field : items.rows.resolved)
      if (size_t(field.field - pivot.rows.data()) < limit) ++values_position;
  }

  std::vector<std::string> value_names;
  for (const ValueSpec& spec : specs) value_names.push_back(spec.value->name);

  std::vector<ResolvedPivotFilter> filters = resolve_pivot_filters(names, pivot);
  std::vector<std::pair<std::string, std::string>> report_filters;
  for (const ResolvedPivotFilter& filter : filters) {
    auto on_axis = [&](const PivotAxisItems& axis) {
      return std::any_of(axis.resolved.begin(), axis.resolved.end(),
                         [&](const ResolvedPivotField& f) { return f.source_index == filter.source_index; });
    };
    // A filter whose field is also on an axis is not listed among the report filters.
    if (on_axis(items.rows) || on_axis(items.columns)) continue;
    const auto& selected = filter.filter->selected;
    // No selection reads as all items, a single item shows its own label, and any other number of
    // items, zero included, gives the general text.
    std::string shown = !selected ? "(All)" : selected->size() == 1 ? selected->front() : "(Multiple Items)";
    report_filters.emplace_back(names[filter.source_index], std::move(shown));
  }

  std::vector<PivotValueSource> value_sources;
  std::vector<model::PivotValue> value_records;
  for (const ValueSpec& spec : specs) {
    value_sources.push_back(PivotValueSource{spec.index, spec.calculated});
    // Records and sources follow the order of specs, so value_formats can be indexed by value
    // number.
    value_records.push_back(*spec.value);
  }
  const std::vector<std::optional<std::string>> value_formats =
      pivot_value_formats(value_records, value_sources, source.formats);

  ReportShape shape;
  // The shape points at pivot and items, which must stay alive until its last use, in
  // row_label_width near the end.
  shape.pivot = &pivot;
  shape.rows = &items.rows;
  shape.columns = &items.columns;
  shape.formats = source.formats;
  shape.row_tree = row_tree;
  shape.column_entries = entries;
  shape.value_columns = value_columns;
  shape.value_names = value_names;
  shape.report_filters = report_filters;
  shape.values_mode = values_mode;
  shape.values_position = values_position;

  // Show-as helpers: running totals as prefix sums over the top-level items,
  // ranks by one sort per sibling set.
  const std::vector<uint32_t>* top_items = nullptr;
  if (auto it = children.find(ItemPath{}); it != children.end()) top_items = &it->second;
  std::vector<uint32_t> top_position;
  if (top_items && !items.rows.tables.empty()) {
    // Maps an item number to its place among the top-level items; UINT32_MAX marks an item that is
    // not among them.
    top_position.assign(items.rows.tables[0].size(), UINT32_MAX);
    for (size_t k = 0; k < top_items->size(); ++k) top_position[(*top_items)[k]] = uint32_t(k);
  }
  std::unordered_map<std::string, std::vector<double>> running;
  std::unordered_map<std::string, std::vector<double>> ranks;
  ItemPath scratch;

  // The path must not be empty. The key leaves out its first item, so all top-level items share
  // one list of sums: if Pens sells 10, 5 and 7 in North, East and West, the list is 10, 15, 22
  // and the line East, Pens shows 15.
  auto running_total = [&](const ItemPath& path, uint32_t column_node, size_t value) -> core::Value {
    const std::string key = path_bytes(ItemPathView(path).subspan(1), column_node, value);
    auto [it, added] = running.try_emplace(key);
    if (added && top_items) {
      std::vector<double>& sums = it->second;
      sums.reserve(top_items->size());
      double sum = 0;
      scratch = path;
      for (uint32_t item : *top_items) {
        scratch[0] = item;
        if (auto node = cells.row_trie.node_of(scratch)) {
          const core::Value v = cells.raw(*node, column_node, value);
          // A missing cell or an error adds nothing, but the sum so far is still stored, which
          // keeps the list in step with top_position.
          if (v.is_number()) sum += v.as_number();
        }
        sums.push_back(sum);
      }
    }
    if (path[0] >= top_position.size() || top_position[path[0]] == UINT32_MAX) return core::Value();
    return finite_number(it->second[top_position[path[0]]]);
  };

  // The largest value ranks first and equal values share a rank: among 80, 80, 50 and 30 the ranks
  // are 1, 1, 3 and 4. The siblings' values are gathered and sorted on the first request, and
  // later requests only search them.
  auto rank = [&](const ItemPath& path, uint32_t column_node, size_t value, double r) -> core::Value {
    const ItemPathView parent = ItemPathView(path).first(path.size() - 1);
    const std::string key = path_bytes(parent, column_node, value);
    auto [it, added] = ranks.try_emplace(key);
    if (added) {
      scratch.assign(parent.begin(), parent.end());
      if (auto siblings = children.find(scratch); siblings != children.end()) {
        scratch.push_back(0);
        for (uint32_t item : siblings->second) {
          scratch.back() = item;
          // A sibling with no number in this column is left out and takes up no rank.
          if (auto node = cells.row_trie.node_of(scratch)) {
            const core::Value v = cells.raw(*node, column_node, value);
            if (v.is_number()) it->second.push_back(v.as_number());
          }
        }
      }
      std::sort(it->second.begin(), it->second.end());
    }
    const std::vector<double>& sorted = it->second;
    // upper_bound skips the values equal to r, so only strictly greater ones are counted.
    const size_t greater = size_t(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), r));
    return core::Value::number(double(1 + greater));
  };

  auto value_cell = [&](const ReportLine& line, size_t column) -> ReportCell {
    ReportCell cell;
    const ValueColumn& vc = value_columns[column];
    size_t value = 0;
    if (vc.value) {
      value = *vc.value;
    } else if (line.value_line) {
      value = line.value_index;
    } else {
      return cell;
    }
    if (value >= values) return cell;
    const uint32_t column_node = entry_nodes[vc.entry];
    const std::optional<uint32_t> row_node = cells.row_trie.node_of(line.path);
    if (!row_node || column_node == UINT32_MAX) return cell;
    core::Value r = cells.raw(*row_node, column_node, value);
    // A combination without source rows stays blank under every view, instead of showing a
    // percentage or a rank.
    if (r.is_empty()) return cell;
    switch (specs[value].value->show_as) {
      case model::ShowAs::Normal:
        break;
      case model::ShowAs::PercentOfGrandTotal:
        // Node 0 on an axis is the total over that axis, so 0, 0 is the grand total. These cells
        // exist whether or not the report displays its totals.
        r = pivot_percent_of(r, cells.raw(0, 0, value));
        break;
      case model::ShowAs::PercentOfColumnTotal:
        r = pivot_percent_of(r, cells.raw(0, column_node, value));
        break;
      case model::ShowAs::PercentOfRowTotal:
        r = pivot_percent_of(r, cells.raw(*row_node, 0, value));
        break;
      case model::ShowAs::RunningTotal:
        // The grand total line has no top-level item to stand at, so it keeps its plain value
        // here, while under Rank it is left blank.
        if (!line.path.empty() && r.is_number()) r = running_total(line.path, column_node, value);
        break;
      case model::ShowAs::Rank:
        if (line.path.empty())
          r = core::Value();
        else if (r.is_number())
          r = rank(line.path, column_node, value, r.as_number());
        break;
    }
    cell.value = std::move(r);
    cell.number_format = value_formats[value];
    cell.role = CellRole::Value;
    return cell;
  };

  PivotReport report;
  // The layout may refuse the report too, and its failure is passed on in place of a partly filled
  // report.
  if (core::Result<void> laid = lay_out_report(shape, value_cell, report); !laid) return laid.failure();

  // Series names of the PivotCharts: one per item column.
  std::vector<PivotValueColumn> captioned;
  for (const ValueColumn& vc : value_columns) {
    const ColumnEntry& entry = entries[vc.entry];
    captioned.push_back(
        PivotValueColumn{std::vector<size_t>(entry.path.begin(), entry.path.end()), entry.kind, vc.value});
  }
  // Labels are stored in table order, so the item numbers in an entry's path can be used as
  // indexes into them.
  std::vector<std::vector<std::string>> level_labels(items.columns.tables.size());
  for (size_t level = 0; level < items.columns.tables.size(); ++level)
    for (const PivotItem& item : items.columns.tables[level].items())
      level_labels[level].push_back(item.label);
  report.column_series = pivot_column_captions(captioned, row_label_width(shape), level_labels, value_names);
  return report;
}

}  // namespace pivot
