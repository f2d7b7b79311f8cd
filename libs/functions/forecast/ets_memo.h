#pragma once

// Season detection and the model fit cost tens of milliseconds on long
// series, and a forecast column asks the same series once per target. The
// last answer of each is kept per thread, keyed by the whole input compared
// bit for bit, so a repeated question gets exactly the answer a fresh
// computation would give.

#include <cstdint>
#include <memory>
#include <span>

#include "functions/forecast/ets_core.h"

namespace functions {

uint32_t remembered_seasonality(std::span<const double> values);
std::shared_ptr<const EtsModel> remembered_fit(std::span<const double> values, uint32_t season_length);

}  // namespace functions
