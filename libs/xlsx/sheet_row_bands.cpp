#include "xlsx/sheet_row_bands.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <system_error>
#include <thread>

#include "core/cell_ref.h"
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

// Reads the band's formulas on its own thread when every row names its
// row and every cell that is not plain has a formula that reads apart:
// reading them is then the same wherever the rows before left the sheet,
// but for the tree sharing, which joining the band settles.
void build_formulas(SheetRowBand& band) {
  for (const SheetRowBand::Row& row : band.rows)
    if (!row.fields.r || !parse_xml_u32(*row.fields.r)) return;
  for (const PreparedCell& cell : band.cells)
    if (!cell.plain && !cell.dropped && !formula_reads_apart(band.fields[cell.fields])) return;
  band.built.reserve(band.fields.size());
  for (const SheetRowBand::Row& row : band.rows) {
    const uint32_t r = *parse_xml_u32(*row.fields.r);
    if (r == 0 || r > core::kMaxRows) continue;  // dropped whole, as read_prepared_row drops it
    for (PreparedCell& cell : std::span(band.cells).subspan(row.first_cell, row.cell_count)) {
      if (cell.plain || cell.dropped) continue;
      const core::CellRef at{cell.has_row ? cell.row : r - 1, cell.col};
      const SheetCellFields& fields = band.fields[cell.fields];
      cell.fields = uint32_t(band.built.size());
      cell.built = true;
      band.built.push_back(read_formula_apart(band.trees, fields, at));
    }
  }
  band.fields.clear();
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
}

void scan_row_band(const ImportContext& ctx, std::string_view text, XmlStreamBudget budget,
                   SheetRowScanner& scanner, SheetRowBand& band) {
  band.clear();
  XmlTokenizer tokens(text);
  for (;;) {
    const size_t at = tokens.position();
    const XmlToken token = tokens.next();
    if (token.kind == XmlTokenKind::End) {
      band.read = text.size();
      return;
    }
    if (token.kind == XmlTokenKind::Text && all_xml_space(token.content)) continue;
    const bool tag = token.kind == XmlTokenKind::StartTag || token.kind == XmlTokenKind::EmptyTag;
    if (!tag || xml_local_name(token.name) != "row" || !scanner.scan(tokens, token, budget)) {
      band.read = at;
      return;
    }
    const std::span<const SheetCellFields> cells = scanner.cells();
    band.rows.push_back(SheetRowBand::Row{scanner.row(), band.cells.size(), cells.size()});
    uint32_t next_col = 0;
    for (const SheetCellFields& cell : cells) {
      PreparedCell& prepared = band.cells.emplace_back(prepare_sheet_cell(ctx, cell, next_col));
      if (prepared.plain || prepared.dropped) continue;
      prepared.fields = uint32_t(band.fields.size());
      own_views(band.fields.emplace_back(cell), text, band.owned);
    }
    band.read = tokens.position();
  }
}

namespace {

void scan_row_band_and_formulas(const ImportContext& ctx, std::string_view text, XmlStreamBudget budget,
                                SheetRowScanner& scanner, SheetRowBand& band) {
  scan_row_band(ctx, text, budget, scanner, band);
  build_formulas(band);
}

}  // namespace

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

void SheetRowBands::read_ahead(XmlTokenizer& tokens, XmlStreamBudget budget) {
  if (stopped_) return;
  const size_t count = size_t(threads_) * kBandsPerThread;
  const size_t wanted = count * band_bytes_;
  const std::string_view text = tokens.ahead(wanted);
  const std::vector<size_t> cuts = row_band_cuts(text, count, text.size() < wanted);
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
      scan_row_band_and_formulas(ctx_, text.substr(cuts[i], cuts[i + 1] - cuts[i]), budget, scanners_[worker],
                                 bands_[i]);
    scanned[i].store(true, std::memory_order_release);
    scanned[i].notify_all();
    return true;
  };
  std::vector<std::thread> others;
  const unsigned helpers = unsigned(std::min<size_t>(threads_, bands)) - 1;
  others.reserve(helpers);
  for (unsigned w = 1; w <= helpers; ++w) {
    try {
      others.emplace_back([&, w] {
        while (scan_next(w)) {
        }
      });
    } catch (const std::system_error&) {
      break;
    }
  }
  // However this thread leaves, a throw included, the others stop taking
  // bands and are joined before the bands and the text go.
  struct JoinOthers {
    std::vector<std::thread>& threads;
    std::atomic<bool>& given_up;
    ~JoinOthers() {
      given_up = true;
      for (std::thread& t : threads) t.join();
    }
  } join_others{others, given_up};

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
                        band.built);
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
  for (std::thread& t : others) t.join();
  others.clear();
  tokens.skip(taken);
  // Formulas are read in order on this thread whatever the bands do, and
  // keeping their fields costs more than scanning them saves: a part that
  // is mostly formulas is left to the ordinary reader.
  if (kept * kMaxKeptShare > cells) stopped_ = true;
  if (stopped_) {
    // Their storage is let go with them.
    bands_ = {};
    scanners_ = {};
  }
}

}  // namespace xlsx
