#pragma once

// Helpers of the inspection command tests: an engine around a workbook and
// commands run through the command layer.

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "model/workbook.h"

namespace engine::inspect_testing {

// An engine whose one document holds the workbook, calculated as on opening.
inline Engine engine_with(model::Workbook wb) {
  Engine engine = engine_new();
  add_document(engine, document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

inline nlohmann::json run(Engine& engine, std::string_view id, nlohmann::json params) {
  auto r = engine_execute(engine, id, std::move(params));
  EXPECT_TRUE(r) << id << ": " << (r ? "" : engine_error_display(r.error()));
  return r ? r.value() : nlohmann::json();
}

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
