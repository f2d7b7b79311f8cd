#pragma once

// CONVERT: measurements between units of one category, with decimal and
// binary prefixes.

#include <optional>
#include <string_view>

#include "core/value.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

enum class UnitCategory : uint8_t {
  Mass,
  Distance,
  Time,
  Pressure,
  Force,
  Energy,
  Power,
  Magnetism,
  Temperature,
  Volume,
  Area,
  Information,
  Speed,
};

struct ConvertUnit;

struct UnitLookup {
  const ConvertUnit* unit;
  double prefix_factor;
};

// The unit a text names (case-sensitive, "^2"/"^3" read as "2"/"3"), with
// its prefix factor; none when it names no unit.
std::optional<UnitLookup> lookup_convert_unit(std::string_view text);

core::Value function_convert(Args args, FunctionContext& context);

}  // namespace functions
