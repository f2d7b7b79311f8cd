#pragma once

// The PivotTable field pane's reading of a `pivot.fields` answer: the source
// fields with their check box state and the captions of the four areas,
// taken once per answer rather than walked every frame.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ui {

// The area boxes in drawing order: Filters and Columns on the first line,
// Rows and Values on the second.
enum class PivotArea : uint8_t { Filters, Columns, Rows, Values };
inline constexpr size_t kPivotAreaCount = 4;
std::string_view pivot_area_key(PivotArea area);    // "filters", ...
std::string_view pivot_area_label(PivotArea area);  // "Filters", ...

inline constexpr std::string_view kSigmaValues = "\xCE\xA3 Values";

struct PivotFieldEntry {
  std::string name;
  bool placed = false;   // in at least one area
  bool numeric = false;  // a newly ticked field goes to Values
  std::string samples;   // joined with ", "
};

struct PivotFieldsView {
  std::vector<PivotFieldEntry> fields;
  std::array<std::vector<std::string>, kPivotAreaCount> areas;  // with "Σ Values" placed
};

// A text item is its own caption; an object's is its `name`, `field` or
// `sourceCol` text, in that order of preference; anything else has none and
// is left out of its box.
std::optional<std::string_view> area_item_caption(const nlohmann::json& item);

// Members of another JSON type count as absent.
PivotFieldsView read_pivot_fields(const nlohmann::json& answer);

}  // namespace ui
