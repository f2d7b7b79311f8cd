#include "xlsx/sheet_row_bands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "core/cell_ref.h"
#include "core/thread_crew.h"
#include "xlsx/import_context.h"

namespace xlsx {

namespace {

// Two bands a thread, so that a thread done early takes another; the
// window, held whole with its prepared cells, stays a few megabytes.
constexpr size_t kBandsPerThread = 2;
// Bands stop once more than one cell in this many is not plain.
constexpr size_t kMaxKeptShare = 4;

// Whether a row start tag ("<row" and then a space, ">" or "/") begins at `at`.
bool row_tag_at(std::string_view text, size_t at) {
  if (text.compare(at, 4, "<row") != 0 || at + 4 >= text.size()) return false;
  const char next = text[at + 4];
  return is_xml_space(next) || next == '>' || next == '/';
}

size_t next_row_tag(std::string_view text, size_t from) {
  for (size_t at = text.find("<row", from); at != std::string_view::npos; at = text.find("<row", at + 1)) {
    if (row_tag_at(text, at)) return at;
  }
  return std::string_view::npos;
}

size_t last_row_tag(std::string_view text, size_t after) {
  for (size_t at = text.rfind("<row"); at != std::string_view::npos && at > after;
       at = text.rfind("<row", at - 1)) {
    if (row_tag_at(text, at)) return at;
  }
  return std::string_view::npos;
}

// The views of kept fields that point outside the band's text (into the
// scanner's buffers, which the next row reuses) get copies of their own.
void own_views(SheetCellFields& cell, std::string_view text, std::deque<std::string>& owned) {
  const auto own = [&](std::string_view& view) {
    if (view.empty() ||
        (view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size()))
      return;
    view = owned.emplace_back(view);
  };
  if (cell.v) own(*cell.v);
  own(cell.f_text);
  own(cell.is_text);
}

// Whether the band's text may hold only formulas that read apart: no
// formula element with attributes (the shared, array and data-table forms
// say so in one) and no value metadata. A band this passes is read with its
// formulas built; one that then meets anything else is read again without.
bool formulas_may_read_apart(std::string_view text) {
  static constexpr std::string_view kStarts[] = {"<f", ":f"};
  for (std::string_view start : kStarts) {
    for (size_t at = text.find(start); at != std::string_view::npos; at = text.find(start, at + 1)) {
      if (at + start.size() < text.size() && is_xml_space(text[at + start.size()])) return false;
    }
  }
  return text.find("vm=") == std::string_view::npos;
}

// Scans the band; with `build`, reads each formula as it comes (see
// BuiltFormula) and false at the first row or cell that needs the sheet's
// state instead, leaving the band to be scanned again without.
bool scan_band_rows(const ImportContext& ctx, std::string_view text, XmlStreamBudget budget,
                    SheetRowScanner& scanner, SheetRowBand& band, bool build) {
  band.clear();
  XmlTokenizer tokens(text);
  for (;;) {
    const size_t at = tokens.position();
    const XmlToken token = tokens.next();
    if (token.kind == XmlTokenKind::End) {
      band.read = text.size();
      return true;
    }
    if (token.kind == XmlTokenKind::Text && all_xml_space(token.content)) continue;
    const bool tag = token.kind == XmlTokenKind::StartTag || token.kind == XmlTokenKind::EmptyTag;
    if (!tag || xml_local_name(token.name) != "row" || !scanner.scan(tokens, token, budget)) {
      band.read = at;
      return true;
    }
    const std::span<const SheetCellFields> cells = scanner.cells();
    band.rows.push_back(SheetRowBand::Row{scanner.row(), band.cells.size(), cells.size()});
    // A built formula's cell needs its row's number, which a row without
    // one takes from the rows before.
    std::optional<uint32_t> row_number;
    if (build) {
      row_number = scanner.row().r ? parse_xml_u32(*scanner.row().r) : std::nullopt;
      if (!row_number) return false;
    }
    // A row read_prepared_row drops whole: its cells are never read.
    const bool dropped_row = build && (*row_number == 0 || *row_number > core::kMaxRows);
    uint32_t next_col = 0;
    for (const SheetCellFields& cell : cells) {
      PreparedCell& prepared = band.cells.emplace_back(prepare_sheet_cell(ctx, cell, next_col));
      if (prepared.plain || prepared.dropped || dropped_row) continue;
      if (!build) {
        prepared.fields = uint32_t(band.fields.size());
        own_views(band.fields.emplace_back(cell), text, band.owned);
        continue;
      }
      if (!formula_reads_apart(cell)) return false;
      const core::CellRef cell_at{prepared.has_row ? prepared.row : *row_number - 1, prepared.col};
      prepared.fields = uint32_t(band.built.size());
      prepared.built = true;
      BuiltFormula& built = band.built.emplace_back(read_formula_apart(band.trees, cell, cell_at));
      // The text is read again when the band is joined, after the scanner
      // moved on.
      const std::string_view t = built.text;
      if (built.alone && !t.empty() &&
          (t.data() < text.data() || t.data() + t.size() > text.data() + text.size()))
        built.text = band.owned.emplace_back(t);
    }
    band.read = tokens.position();
  }
}

}  // namespace

void SheetRowBand::clear() {
  rows.clear();
  cells.clear();
  fields.clear();
  owned.clear();
  read = 0;
  built.clear();
  trees = model::ColumnTreeSharing(ooxml_tree_reads_back);
  records.release();
}

void scan_row_band(const ImportContext& ctx, std::string_view text, XmlStreamBudget budget,
                   SheetRowScanner& scanner, SheetRowBand& band) {
  if (formulas_may_read_apart(text) && scan_band_rows(ctx, text, budget, scanner, band, true)) {
    band.records.take(band.built.size());
    return;
  }
  scan_band_rows(ctx, text, budget, scanner, band, false);
}

std::vector<size_t> row_band_cuts(std::string_view text, size_t count, bool to_end) {
  std::vector<size_t> cuts{0};
  const size_t step = std::max<size_t>(1, text.size() / std::max<size_t>(1, count));
  for (size_t k = 1; k < count; ++k) {
    const size_t at = next_row_tag(text, std::max(k * step, cuts.back() + 1));
    if (at == std::string_view::npos) break;
    cuts.push_back(at);
  }
  if (to_end) {
    if (text.size() > cuts.back()) cuts.push_back(text.size());
    return cuts;
  }
  // The text may stop inside a row: the last band ends at the last row start.
  const size_t last = last_row_tag(text, cuts.back());
  if (last != std::string_view::npos) cuts.push_back(last);
  return cuts;
}

SheetRowBands::SheetRowBands(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state, unsigned threads,
                             size_t band_bytes)
    : ctx_(ctx),
      sheet_(sheet),
      state_(state),
      threads_(threads),
      band_bytes_(band_bytes),
      stopped_(threads < 2) {}

SheetRowBands::~SheetRowBands() = default;

void SheetRowBands::read_ahead(XmlTokenizer& tokens, XmlStreamBudget budget) {
  if (stopped_) return;
  const size_t count = size_t(threads_) * kBandsPerThread;
  const size_t wanted = count * band_bytes_;
  // The text held may reach past the window: the next one was inflated
  // while this one's bands were read.
  const std::string_view ahead = tokens.ahead(wanted);
  const bool last_window = ahead.size() < wanted;
  const std::string_view text = ahead.substr(0, wanted);
  const std::vector<size_t> cuts = row_band_cuts(text, count, last_window);
  if (cuts.size() < 2) return;
  const size_t bands = cuts.size() - 1;
  if (bands_.size() < bands) bands_.resize(bands);
  if (scanners_.size() < threads_) scanners_.resize(threads_);

  // The other threads scan bands while this one reads the scanned ones into
  // the sheet in order, scanning one itself whenever the next in order is
  // not ready: the rows are stored while the later bands are scanned.
  std::atomic<size_t> next_band{0};
  std::atomic<bool> given_up{false};
  std::vector<std::atomic<bool>> scanned(bands);
  const auto scan_next = [&](unsigned worker) {
    const size_t i = next_band++;
    if (i >= bands) return false;
    if (!given_up.load(std::memory_order_relaxed))
      scan_row_band(ctx_, text.substr(cuts[i], cuts[i + 1] - cuts[i]), budget, scanners_[worker], bands_[i]);
    scanned[i].store(true, std::memory_order_release);
    scanned[i].notify_all();
    return true;
  };
  // The crew is started once for the part: a window is short, and threads
  // started for each would cost a good share of it.
  if (!crew_) crew_ = std::make_unique<core::ThreadCrew>(threads_ - 1);
  // One helper first inflates the text of the next window, so that this
  // thread, which stores every row, never waits for the inflating; the
  // tokenizer and its text are left alone here until the crew is done.
  std::exception_ptr prepare_failed;
  const std::function<void(unsigned)> scan_bands = [&](unsigned worker) {
    if (worker == 1 && !last_window) {
      try {
        tokens.prepare_ahead(text.size() + wanted);
      } catch (...) {
        prepare_failed = std::current_exception();
      }
    }
    while (scan_next(worker)) {
    }
  };
  crew_->start(scan_bands);
  // However this thread leaves, a throw included, the others stop taking
  // bands and are done before the bands and the text go.
  struct StopOthers {
    core::ThreadCrew& crew;
    std::atomic<bool>& given_up;
    ~StopOthers() {
      given_up = true;
      crew.wait();
    }
  } stop_others{*crew_, given_up};

  size_t taken = 0, cells = 0, kept = 0;
  for (size_t i = 0; i < bands; ++i) {
    while (!scanned[i].load(std::memory_order_acquire)) {
      if (!scan_next(0)) scanned[i].wait(false, std::memory_order_acquire);
    }
    SheetRowBand& band = bands_[i];
    cells += band.cells.size();
    kept += band.fields.size();
    for (const SheetRowBand::Row& row : band.rows) {
      read_prepared_row(ctx_, sheet_, state_, row.fields,
                        std::span(band.cells).subspan(row.first_cell, row.cell_count), band.fields,
                        band.built, &band.records);
    }
    if (!band.built.empty()) join_built_rows(state_, band.trees);
    taken = cuts[i] + band.read;
    if (band.read != cuts[i + 1] - cuts[i]) {
      // Something the bands do not read: the ordinary reader goes on from
      // there, and from now on alone when that came early in the window
      // (bands read again and again only to stop would cost more than
      // they give).
      stopped_ = taken < cuts.back() / 2;
      break;
    }
  }
  given_up = true;  // the bands after a short one are not scanned
  crew_->wait();
  if (prepare_failed) std::rethrow_exception(prepare_failed);
  tokens.skip(taken);
  // Formulas are read in order on this thread whatever the bands do, and
  // keeping their fields costs more than scanning them saves: a part that
  // is mostly formulas is left to the ordinary reader.
  if (kept * kMaxKeptShare > cells) stopped_ = true;
  if (stopped_) {
    // Their storage is let go with them.
    bands_ = std::vector<SheetRowBand>();
    scanners_ = {};
    crew_.reset();
  }
}

}  // namespace xlsx
