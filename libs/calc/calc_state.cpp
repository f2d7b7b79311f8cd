#include "calc/calc_state.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "calc/formula_parts.h"
#include "calc/precedents.h"
#include "core/cell_ref.h"
#include "core/parallel_tasks.h"
#include "model/cell_walk.h"
#include "model/drawing.h"
#include "model/formula_tree.h"
#include "model/workbook.h"

namespace calc {

namespace {

// The formula cells of some bands of one sheet, scanned into records of
// their own: each part files its areas, shapes and signatures apart, so
// that parts may be scanned on several threads at once.
struct IndexPart {
  size_t sheet = 0;
  uint32_t first_band = 0;
  uint32_t end_band = model::kNoBand;
  size_t formulas = 0;
  // Records to make room for: the first part's become the whole index's,
  // so that the others join it without moving it.
  size_t room = 0;
  IndexedRecords records;
  LargeVector<RefArea> areas;
  std::vector<AreaShape> shapes;
  RecordSignatures signatures;
  // The part's programs, when the parts compile on threads of their own.
  ProgramCache programs;
};

// Scans the part; with `programs`, compiles each formula while its tree is
// read anyway.
void scan_part(const model::Workbook& wb, IndexPart& part, ProgramCache* programs) {
  const size_t room = std::max(part.formulas, part.room);
  part.records.reserve(room);
  // Reserved pages cost nothing until written, so the guess errs large:
  // growing would copy every area read so far. Formulas that share a shape
  // write no areas at all.
  part.areas.reserve(room * 4);
  RecordWriter writer(part.areas, part.shapes, part.signatures);
  PrecedentRecord scanned;
  CellNumbers numbers{};
  const model::Sheet& sheet = *wb.sheets[part.sheet];
  if (programs != nullptr) {
    // Each band's entries sized at once: growing would leave up to half
    // their room unused.
    const model::CellStore& store = sheet.cells;
    for (uint32_t b = store.next_band(part.first_band); b != model::kNoBand && b < part.end_band;
         b = store.next_band(b + 1))
      programs->reserve_band(part.sheet, b << model::kBandShift, store.band(b)->formula_count());
  }
  model::for_each_formula_cell(
      sheet.cells, part.first_band, part.end_band, [&](const model::CellCursor& cur) {
        const model::Formula* f = cur.cell().formula();
        if (f == nullptr) return;
        // The cached tree is only read, so it is scanned in place, neither
        // copied nor shared; only a formula without one is parsed (again).
        std::shared_ptr<const formula::Expr> parsed;
        const formula::Expr* tree = f->shape.get();
        if (tree == nullptr) {
          parsed = model::formula_ast(*f);
          if (!parsed) return;
          tree = parsed.get();
        }
        const CellKey key{part.sheet, cur.row(), cur.col()};
        scan_precedents_into(wb, key.sheet, key.row, key.col, *tree, scanned, f->shape_rows, f->shape_cols);
        part.records.emplace_back(key, writer.add(key, scanned));
        if (programs != nullptr) (void)programs->find_or_compile(key, cur.cell().formula_ptr(), numbers);
      });
}

// The workbook's formula cells cut into about `count` parts of as many
// formulas each, at band boundaries, in key order.
std::vector<IndexPart> cut_into_parts(const model::Workbook& wb, size_t formula_cells, size_t count) {
  std::vector<IndexPart> parts;
  for (const FormulaPart& cut : cut_formula_parts(wb, formula_cells, count)) {
    IndexPart& part = parts.emplace_back();
    part.sheet = cut.sheet;
    part.first_band = cut.first_band;
    part.end_band = cut.end_band;
    part.formulas = cut.formulas;
  }
  return parts;
}

// Scans the parts, each on a thread of its own where one is to be had, and
// with `compile` compiles each part's formulas into the part's own cache.
void scan_parts(const model::Workbook& wb, std::vector<IndexPart>& parts, bool compile) {
  core::run_tasks(
      parts.size(),
      [&](size_t i, unsigned) { scan_part(wb, parts[i], compile ? &parts[i].programs : nullptr); },
      unsigned(parts.size()));
}

// The parts as one, in their order, each record's areas or shape moved to
// where its part's now sit.
IndexPart joined(std::vector<IndexPart>& parts) {
  IndexPart all = std::move(parts.front());
  for (size_t i = 1; i < parts.size(); ++i) {
    IndexPart& p = parts[i];
    const uint64_t area_base = all.areas.size(), shape_base = all.shapes.size();
    for (auto& [key, record] : p.records) {
      if (record.shaped)
        record.first_area += shape_base;
      else if (record.area_count != 0)
        record.first_area += area_base;
      all.records.push_back({key, record});
    }
    for (AreaShape shape : p.shapes) {
      shape.first_area += area_base;
      all.shapes.push_back(shape);
    }
    all.areas.insert(all.areas.end(), p.areas.begin(), p.areas.end());
    for (const auto& [key, signature] : p.signatures) all.signatures.try_emplace(key, signature);
    p = IndexPart();  // let go as soon as copied
  }
  return all;
}

}  // namespace

// The filing of one rebuilt index, on a thread of its own; the index's
// records stay as they are until it is adopted.
class PendingFiling {
 public:
  explicit PendingFiling(const DependencyIndex& index)
      : thread_([this, &index] { filing_ = file_dependency_records(index); }) {}
  ~PendingFiling() {
    if (thread_.joinable()) thread_.join();
  }
  PendingFiling(const PendingFiling&) = delete;
  PendingFiling& operator=(const PendingFiling&) = delete;

  DependencyFiling take() {
    thread_.join();
    return std::move(filing_);
  }

 private:
  DependencyFiling filing_;
  std::thread thread_;  // last: started once the result has a place
};

CalcState new_calc_state() { return CalcState{}; }

void finish_dependency_filing(CalcState& state) {
  if (!state.filing) return;
  const std::shared_ptr<PendingFiling> filing = std::move(state.filing);
  state.filing.reset();
  adopt_dependency_filing(state.index, filing->take());
}

void rebuild_dependency_index(CalcState& state, const model::Workbook& wb, RebuiltPrograms programs) {
  rebuild_dependency_index(state, wb, programs, IndexFiling::Now);
}

void rebuild_dependency_index(CalcState& state, const model::Workbook& wb, RebuiltPrograms programs,
                              IndexFiling filing) {
  finish_dependency_filing(state);
  // Held to the end: `wb` may be the deferred source itself.
  const std::shared_ptr<const model::Workbook> deferred = std::move(state.index_source);
  state.programs.clear();
  const bool compile = programs == RebuiltPrograms::Compile;
  // Counting first sizes the record lists exactly: they become the index's
  // formula map as they are, and no formula costs an allocation of its own.
  size_t formula_cells = 0;
  for (const model::SheetSlot& slot : wb.sheets) formula_cells += model::formula_count(slot->cells);
  const size_t threads =
      std::min<size_t>(parallel_calc_threads(state.parallel),
                       formula_cells / std::max<size_t>(state.parallel.formulas_per_scan_thread, 1));
  // One part a sheet on one thread, where each formula compiles as it is read.
  std::vector<IndexPart> parts = cut_into_parts(wb, formula_cells, std::max<size_t>(threads, 1));
  if (!parts.empty()) parts.front().room = formula_cells;
  if (threads >= 2) {
    // Each part compiles into a cache of its own; joined in key order they
    // hold what one cache compiling in key order would.
    scan_parts(wb, parts, compile);
    if (compile)
      for (IndexPart& part : parts) state.programs.adopt(std::move(part.programs));
  } else {
    for (IndexPart& part : parts) scan_part(wb, part, compile ? &state.programs : nullptr);
  }
  IndexPart all = parts.empty() ? IndexPart() : joined(parts);
  parts = {};
  load_dependency_records(state.index, std::move(all.records), std::move(all.areas), std::move(all.shapes),
                          std::move(all.signatures), unsigned(std::max<size_t>(threads, 1)));
  if (filing == IndexFiling::Meanwhile && threads >= 2) {
    try {
      state.filing = std::make_shared<PendingFiling>(state.index);
    } catch (const std::system_error&) {
      state.filing.reset();
    }
  }
  if (!state.filing) adopt_dependency_filing(state.index, file_dependency_records(state.index));
  state.names_fingerprint = compute_names_fingerprint(wb);
}

void defer_dependency_index(CalcState& state, std::shared_ptr<const model::Workbook> source) {
  state.index = DependencyIndex{};
  state.index_source = std::move(source);
}

void ensure_dependency_index(CalcState& state) {
  finish_dependency_filing(state);
  if (!state.index_source) return;
  const std::shared_ptr<const model::Workbook> source = state.index_source;
  rebuild_dependency_index(state, *source);
}

}  // namespace calc
