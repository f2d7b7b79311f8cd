#pragma once

// Helpers of the inspection command tests: an engine around a workbook and
// commands run through the command layer.

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/workbook.h"

namespace engine::inspect_testing {

using testing_support::engine_with;
using testing_support::run_ok;

inline std::string run_error(Engine& engine, std::string_view id, nlohmann::json params) {
  auto r = engine_execute(engine, id, std::move(params));
  EXPECT_FALSE(r) << id;
  return r ? std::string() : engine_error_display(r.error());
}

inline model::Workbook two_sheets() {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Sheet2")));
  return wb;
}

}  // namespace engine::inspect_testing
