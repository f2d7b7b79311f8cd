#pragma once

// How much of a workbook survives our own XLSX writer and reader: the
// workbook is encoded in memory, the written package is checked, read back
// and compared with the original in fourteen fixed categories. Each
// difference is one short message in its category.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/value.h"
#include "formula/expr.h"
#include "model/cell_store.h"
#include "model/rules.h"
#include "model/workbook.h"

namespace cli {

struct RoundTripCategory {
  std::vector<std::string> diffs;  // the kept messages, in the order found
  std::string name;
  uint64_t count = 0;  // every difference found, kept or not; saturates
};

struct RoundTripResult {
  // Empty when the write failed; only "package" when the read-back failed;
  // otherwise the fourteen categories in their fixed order.
  std::vector<RoundTripCategory> categories;
  std::optional<std::string> error;
};

// The category names in report order.
inline constexpr std::string_view kRoundTripCategoryNames[] = {
    "sheets",      "values",      "formulas", "numFmts",  "merges",     "names",  "tables",
    "condFormats", "validations", "charts",   "comments", "hyperlinks", "pivots", "package"};

// A category while it is filled: it carries the message limit.
class DiffCollector {
 public:
  DiffCollector(std::string_view name, uint64_t limit) : limit_(limit) { category_.name = name; }

  // Whether the next difference's message would be kept; callers skip
  // building messages that would only be dropped.
  bool keeps_next() const { return category_.diffs.size() < limit_; }
  // Counts one difference and keeps its message while under the limit.
  void add(std::string message);
  // Counts one difference whose message is not kept.
  void count_one();

  const RoundTripCategory& category() const { return category_; }
  RoundTripCategory take() { return std::move(category_); }

 private:
  RoundTripCategory category_;
  uint64_t limit_;
};

// The first half of a round trip: the package written in memory and its
// findings, or the failure of the write.
struct WrittenRoundTrip {
  std::string written;
  RoundTripCategory package;
  std::optional<std::string> error;
};

// Writes the workbook as XLSX in memory and checks the package against
// `input_bytes`, the checked file's own bytes; `limit` is the number of
// messages kept per category. Reads its inputs only.
WrittenRoundTrip write_round_trip(const model::Workbook& input, std::string_view input_bytes, uint64_t limit);
// The second half: reads the written package back and compares.
RoundTripResult read_round_trip(const model::Workbook& input, WrittenRoundTrip written, uint64_t limit);

// The thirteen comparing categories, "sheets" to "pivots", of two workbooks.
std::vector<RoundTripCategory> compare_round_trip_workbooks(const model::Workbook& input,
                                                            const model::Workbook& read_back, uint64_t limit);

// What one cell comparison writes to and reads from.
struct RoundTripCellContext {
  DiffCollector& values;
  DiffCollector& formulas;
  DiffCollector& num_fmts;
  std::string sheet;  // the input sheet's name, quoted for a reference
  const model::Workbook& input;
  const model::Workbook& read_back;
  // Pairs of shared trees (input, read back) found to print alike, or not.
  std::map<std::pair<const formula::Expr*, const formula::Expr*>, bool> trees_alike = {};
};

// Compares value, formula text and number format of one address; either
// cell may be missing.
void compare_round_trip_cell(RoundTripCellContext& context, uint32_t row, uint32_t col, model::CellView input,
                             model::CellView read_back);

// "{label}: lost {member}" for each input member missing after the read
// back, then "{label}: gained {member}" for each new one, in byte order.
void report_lost_gained(DiffCollector& category, std::string_view label, const std::set<std::string>& input,
                        const std::set<std::string>& read_back);

// One text per conditional format, ordered by priority (stable):
// "{ranges} {rule} stopIfTrue={flag}".
std::vector<std::string> render_cond_formats(const std::vector<model::CondFormat>& formats);

// The text of a value in check messages: "(blank)", whole numbers without a
// point, other numbers in plain shortest digits, texts as JSON string
// literals, TRUE/FALSE, error codes; an array by its top-left element.
std::string render_check_value(const core::Value& value);

}  // namespace cli
