#pragma once

// Chart types that suit the shape of a rectangle of data, best first.

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

// At most five, from {range?, sheet?}; fails when no series value is a number.
Outcome<std::vector<ChartRecommendation>> recommend_chart_types(const Engine& engine,
                                                                const nlohmann::json& params);

// {range?, sheet?} -> [{type, subtype, label}]
CommandResult cmd_insert_chart_recommendations(Engine& engine, const nlohmann::json& params);

}  // namespace engine
