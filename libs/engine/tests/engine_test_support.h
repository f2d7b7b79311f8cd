#pragma once

// Helpers for the engine's tests: an engine with open documents, and small
// handlers bound in place of real commands.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "model/sheet_cells.h"

namespace engine::testing_support {

inline Engine engine_with_blank() {
  Engine engine = engine_new();
  create_blank_document(engine);
  return engine;
}

// An engine with `wb` open as its one document, "Book1", without a path.
inline Engine engine_with(model::Workbook wb) {
  Engine engine = engine_new();
  add_document(engine, document_new(std::move(wb), std::nullopt, "Book1"));
  return engine;
}

// Publishes a copy of the active workbook with a number in a cell of the
// first sheet, as an edit would.
inline void publish_number(Document& doc, uint32_t row, uint32_t col, double value) {
  auto wb = std::make_shared<model::Workbook>(*doc.workbook);
  model::sheet_set_cell(model::make_sheet_mut(wb->sheets[0]), row, col,
                        model::Cell{core::Value::number(value), nullptr, 0});
  doc.workbook = std::move(wb);
}

// A command's error as the user reads it, or "(ok)".
inline std::string error_text(const CommandResult& r) {
  return r.ok() ? "(ok)" : engine_error_display(r.error());
}

// A command's error as the user reads it, or "" when it succeeded.
inline std::string error_or_empty(const CommandResult& r) { return r ? "" : engine_error_display(r.error()); }

// Runs a command that must succeed (a failure is a test failure) and gives
// its result, null after a failure.
inline nlohmann::json run_ok(Engine& engine, std::string_view id, nlohmann::json params) {
  CommandResult r = engine_execute(engine, id, params);
  EXPECT_TRUE(r.ok()) << id << " " << params << ": " << error_text(r);
  return r.ok() ? r.value() : nlohmann::json();
}

// Runs a command given a value of the wrong JSON type under `key`: it must be
// refused naming that key, and leave the active workbook as it was.
inline void expect_type_refused(Engine& engine, std::string_view id, const nlohmann::json& params,
                                std::string_view key) {
  const Document* doc = active_document_or_null(engine);
  const WorkbookPtr before = doc ? doc->workbook : nullptr;
  const std::string error = error_text(engine_execute(engine, id, params));
  EXPECT_NE(error.find("`" + std::string(key) + "` must be"), std::string::npos)
      << id << " " << params << ": " << error;
  doc = active_document_or_null(engine);
  EXPECT_EQ(doc ? doc->workbook : nullptr, before) << id << " " << params;
}

// A command's result, or {"error": its error as the user reads it}.
inline nlohmann::json result_or_error(Engine& engine, std::string_view id, nlohmann::json params) {
  CommandResult r = engine_execute(engine, id, std::move(params));
  if (!r.ok()) return nlohmann::json{{"error", engine_error_display(r.error())}};
  return r.value();
}

// The workbook of the engine's first document.
inline const model::Workbook& first_book(const Engine& engine) { return *engine.documents[0].workbook; }

// What a user would edit in the cell `a1` of a sheet of the first document.
inline std::string input_text_at(const Engine& engine, size_t sheet, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_input_text_at(*first_book(engine).sheets[sheet], c.row, c.col);
}

}  // namespace engine::testing_support
