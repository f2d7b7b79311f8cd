#pragma once

// Helpers for the engine's tests: an engine with open documents, and small
// handlers bound in place of real commands.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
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

}  // namespace engine::testing_support
