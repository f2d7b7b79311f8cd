#pragma once

// Small builders shared by the tests of the cell transactions.

#include <string_view>

#include "engine/edit_context.h"
#include "model/tests/cell_builders.h"

namespace testcells {

// A working copy of a published workbook, as a transaction builds it.
struct Edit {
  model::Workbook published;
  engine::Selection selection;
  engine::EditContext ctx;

  explicit Edit(model::Workbook wb, engine::Selection sel = engine::selection_at({0, 0}))
      : published(std::move(wb)), selection(std::move(sel)), ctx{published, {}, {}, selection} {}
  Edit(const Edit&) = delete;

  model::Workbook& wb() { return ctx.workbook; }
  const model::Style& style_of(std::string_view a1, size_t sheet = 0) {
    core::CellRef c = at(a1);
    return model::style_at(*ctx.workbook.styles,
                           model::cell_style_index(*ctx.workbook.sheets[sheet], c.row, c.col));
  }
};

}  // namespace testcells
