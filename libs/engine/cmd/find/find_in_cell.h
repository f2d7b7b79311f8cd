#pragma once

// The per-cell test of a search: what text of a stored cell is searched, and
// whether it matches.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/cell_ref.h"
#include "engine/cmd/find/text_match.h"

namespace model {
struct Workbook;
struct Sheet;
class CellView;
}  // namespace model

namespace engine {

struct FindOptions {
  std::string what;
  bool match_case = false;
  bool whole_cell = false;
  bool look_in_values = false;  // false: the formulas
  bool by_columns = false;
  bool all = false;
  bool within_workbook = false;  // false: the active sheet only
};

// The options with their search text prepared once for every cell tested.
struct FindRequest {
  explicit FindRequest(FindOptions given)
      : options(std::move(given)), pattern(options.what, options.match_case, options.whole_cell) {}

  FindOptions options;
  TextPattern pattern;
};

struct FindHit {
  core::CellRef cell;
  std::string text;  // the searched text that matched
};

// The text searched in a stored cell: the edit text of a formula looked in
// as a formula, else what the grid shows. A formula hidden by protection is
// only ever searched through its shown value.
std::string find_searched_text(const FindOptions& options, const model::Workbook& workbook,
                               const model::Sheet& sheet, uint32_t row, uint32_t col,
                               const model::CellView& cell);

// The hit when the cell's searched text matches the request.
std::optional<FindHit> find_in_cell(const FindRequest& request, const model::Workbook& workbook,
                                    const model::Sheet& sheet, uint32_t row, uint32_t col,
                                    const model::CellView& cell);

}  // namespace engine
