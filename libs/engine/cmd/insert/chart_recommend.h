#pragma once

// Chart types that suit the shape of a rectangle of data, best first.

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"

namespace engine {

struct Engine;

struct ChartRecommendation {
  std::string_view type;     // a type word parse_chart_kind reads
  std::string_view subtype;  // empty for the plain kind
  std::string_view label;
};

inline constexpr std::string_view kSelectDataFirst = "Select data for the chart first.";

// The rectangle a series' reference text covers, corners ordered, whole
// rows and columns spanning the sheet; none unless the text is exactly one
// reference. The sheet it names is not consulted.
std::optional<core::RangeRef> reference_text_rect(std::string_view text);

// At most five, from {range?, sheet?}; fails when no series value is a number.
Outcome<std::vector<ChartRecommendation>> recommend_chart_types(const Engine& engine,
                                                                const nlohmann::json& params);

// {range?, sheet?} -> [{type, subtype, label}]
CommandResult cmd_insert_chart_recommendations(Engine& engine, const nlohmann::json& params);

}  // namespace engine
