/*
 * Builds documents and carries the changes to what the user looks at: active sheet, selection,
 * scroll position and titles. A published workbook is immutable, so both activate_sheet and
 * store_view_state copy it, change the copy and hand it to publish_view_workbook. Whether a
 * document is dirty rests on comparing two pointers, so that function moves the saved pointer
 * along when the document was clean. The list of remembered selections runs parallel to the sheet
 * indices and may be shorter than the workbook; a missing entry stands for A1.
 */
#include "engine/document.h"

#include <atomic>

#include "calc/calc_stop.h"
#include "calc/loaded_values.h"
#include "calc/recalc.h"
#include "core/unicode_text.h"

namespace engine {
namespace {

// Starts at 1, so no document made here gets 0, the default of Document::id.
std::atomic<uint64_t> g_next_document_id{1};

Selection selection_of_a1() { return selection_at(core::CellRef{0, 0}); }

}  // namespace

Selection selection_at(core::CellRef cell) {
  Selection s;
  s.ranges.push_back(core::RangeRef{cell, cell});
  s.active = cell;
  s.anchor = cell;
  return s;
}

Document document_new(model::Workbook workbook, std::optional<std::filesystem::path> path,
                      std::string title) {
  // The order matters: calculation writes into the still unshared workbook, the start cell is read
  // before the move empties it, and the dependency index is deferred on the shared pointer.
  Document doc;
  doc.calc = calc::new_calc_state();
  // An open whose stored values all stand computes nothing and leaves the
  // dependency index to the first edit; otherwise the first calculation
  // runs before the workbook is shared, so the results can be stored in it.
  const bool values_stand = calc::loaded_values_stand(workbook);
  if (values_stand) {
    workbook.load_dirty_cells.reset();
  } else {
    // Stopped by the person, the workbook keeps the values the file stored.
    const calc::StoppableCalc stoppable;
    (void)calc::recalc_after_load(doc.calc, workbook);
  }

  core::CellRef start{0, 0};
  if (const model::Sheet* sheet = model::sheet_at(workbook, workbook.active_sheet))
    start = sheet->view_active;

  doc.workbook = std::make_shared<const model::Workbook>(std::move(workbook));
  // Sharing one pointer is what makes the new document clean.
  doc.saved = doc.workbook;
  if (values_stand) calc::defer_dependency_index(doc.calc, doc.workbook);
  doc.selection = selection_at(start);
  doc.title = std::move(title);
  doc.path = std::move(path);
  // Relaxed order is enough, since the ids only have to be unique.
  doc.id = g_next_document_id.fetch_add(1, std::memory_order_relaxed);
  return doc;
}

void publish_view_workbook(Document& doc, model::Workbook changed) {
  // Read before the pointer is replaced; afterwards a clean document would look dirty.
  bool was_clean = !doc.dirty();
  doc.workbook = std::make_shared<const model::Workbook>(std::move(changed));
  if (was_clean) doc.saved = doc.workbook;
}

void activate_sheet(Document& doc, size_t n) {
  const model::Workbook& wb = *doc.workbook;
  if (n >= wb.sheets.size() || n == wb.active_sheet) return;

  if (doc.sheet_selections.size() < wb.sheets.size()) {
    doc.sheet_selections.resize(wb.sheets.size(), selection_of_a1());
  }
  // The active index of a hand-made workbook may lie past its sheets; then
  // there is no sheet to remember the selection for.
  if (wb.active_sheet < doc.sheet_selections.size()) doc.sheet_selections[wb.active_sheet] = doc.selection;

  model::Workbook changed = wb;
  changed.active_sheet = n;
  publish_view_workbook(doc, std::move(changed));

  // Publishing may free the workbook that `wb` refers to, so from here on only `doc` and `n` are
  // used.
  doc.selection = n < doc.sheet_selections.size() ? doc.sheet_selections[n] : selection_of_a1();
}

LeftSheet sheet_being_left(const Document& doc) { return {doc.workbook->active_sheet, doc.selection}; }

void note_inserted_sheets(Document& doc, const LeftSheet& left, size_t at, size_t count) {
  std::vector<Selection>& saved = doc.sheet_selections;
  // `left.sheet` is an index from before the insertion, so its selection is stored first and then
  // shifts with the rest. With sheet 1 left and one sheet inserted at 1, its selection ends up at
  // index 2.
  if (saved.size() <= left.sheet) saved.resize(left.sheet + 1, selection_of_a1());
  saved[left.sheet] = left.selection;
  saved.insert(saved.begin() + std::ptrdiff_t(std::min(at, saved.size())), count, selection_of_a1());
}

void store_view_state(Document& doc, const std::vector<SheetView>& views) {
  const model::Workbook& wb = *doc.workbook;
  auto top_left_differs = [&](const SheetView& v) {
    return v.sheet < wb.sheets.size() && wb.sheets[v.sheet]->view_top_left != v.top_left;
  };
  const model::Sheet* active = model::sheet_at(wb, wb.active_sheet);
  bool active_cell_differs = active && active->view_active != doc.selection.active;

  bool any = active_cell_differs;
  for (const SheetView& v : views) any = any || top_left_differs(v);
  if (!any) return;

  // The lambda keeps comparing with the old workbook, so if a sheet is listed twice, the last
  // differing entry wins.
  model::Workbook changed = wb;
  for (const SheetView& v : views) {
    if (!top_left_differs(v)) continue;
    model::make_sheet_mut(changed.sheets[v.sheet]).view_top_left = v.top_left;
  }
  if (active_cell_differs) {
    model::make_sheet_mut(changed.sheets[changed.active_sheet]).view_active = doc.selection.active;
  }
  publish_view_workbook(doc, std::move(changed));
  doc.version += 1;
}

std::string document_display_name(const Document& doc) {
  if (doc.path) {
    std::string name = doc.path->filename().string();
    if (!name.empty()) {
      std::string valid;
      valid.reserve(name.size());
      // Decoding and re-encoding each code point is what replaces invalid bytes; utf8_next
      // advances `pos`.
      for (size_t pos = 0; pos < name.size();) core::append_utf8(valid, core::utf8_next(name, pos));
      return valid;
    }
  }
  return doc.title;
}

std::string document_window_title(const Document& doc) {
  std::string name = document_display_name(doc);
  if (doc.window_number != 0) name += ":" + std::to_string(doc.window_number);
  return name;
}

}  // namespace engine
