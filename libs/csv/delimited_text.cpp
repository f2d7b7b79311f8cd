#include "csv/delimited_text.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "core/parallel_tasks.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_code.h"
#include "numfmt/format_value.h"

namespace csv {

namespace {

constexpr uint64_t kMiB = 1'048'576;
constexpr uint64_t kSampleRows = 256;

std::string over_limit(std::string_view what, uint64_t limit_bytes) {
  return fmt::format("the CSV would be {}, over the limit of {} MiB; export a smaller range", what,
                     limit_bytes / kMiB);
}

// The shortest digits that read back as the same number, never in exponent
// form: 3, 0.1, and 1E+21 as a 1 and twenty-one zeros.
void append_plain_number(std::string& out, double x) {
  char buf[400];  // the longest fixed form of a double is about 330 characters
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (ec == std::errc()) out.append(buf, end);
}

class FieldWriter {
 public:
  explicit FieldWriter(uint8_t delimiter) {
    if (delimiter < 0x80) {
      delimiter_[0] = char(delimiter);
      delimiter_len_ = 1;
    } else {
      delimiter_[0] = char(0xC0 | (delimiter >> 6));
      delimiter_[1] = char(0x80 | (delimiter & 0x3F));
      delimiter_len_ = 2;
    }
    // A two-byte delimiter is searched as a whole; its place among the
    // single-byte stops is taken by the quote again.
    single_byte_stop_ = delimiter_len_ == 1 ? delimiter_[0] : '"';
  }

  std::string_view delimiter() const { return std::string_view(delimiter_, delimiter_len_); }

  void write(std::string& out, std::string_view text) const {
    if (!needs_quotes(text)) {
      out.append(text);
      return;
    }
    out.push_back('"');
    for (char c : text) {
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }

 private:
  // One pass over the text: a set of stops searched per character would
  // cost a call for each.
  bool needs_quotes(std::string_view text) const {
    for (char c : text)
      if (c == '"' || c == '\n' || c == '\r' || c == single_byte_stop_) return true;
    return delimiter_len_ == 2 && text.find(delimiter()) != std::string_view::npos;
  }

  char delimiter_[2] = {',', 0};
  size_t delimiter_len_ = 1;
  char single_byte_stop_ = ',';
};

// The compiled number format of each style index met, and whether it is
// General, found once per writer: each band's writer keeps its own, so
// threads share no lock.
class StyleFormats {
 public:
  explicit StyleFormats(const model::StyleTable& styles) : styles_(styles), known_(styles.styles.size()) {}
  bool is_general(uint32_t index) { return known(index).general; }
  // Whether a number under the style shows as a date or a time.
  bool shows_dates(uint32_t index) {
    Known& k = known(index);
    if (k.general) return false;
    if (!k.dates) k.dates = numfmt::has_date_section(format(index));
    return *k.dates;
  }
  const numfmt::CompiledFormat& format(uint32_t index) {
    Known& k = known(index);
    if (!k.format) k.format = numfmt::compiled_format(code(index));
    return *k.format;
  }

 private:
  struct Known {
    bool found = false;
    bool general = false;
    std::optional<bool> dates;
    numfmt::SharedFormat format;
  };
  std::string_view code(uint32_t index) const { return model::style_at(styles_, index).num_fmt.view(); }
  Known& known(uint32_t index) {
    // An index past the table stands for its first style, as style_at has it.
    Known& k = index < known_.size() ? known_[index] : past_table_;
    if (!k.found) {
      k.found = true;
      k.general = core::ascii_iequals(code(index), "general");
    }
    return k;
  }

  const model::StyleTable& styles_;
  std::vector<Known> known_;
  Known past_table_;
};

// Bytes a band's writer counts before it adds them to the shared count.
constexpr uint64_t kCountBatchBytes = 64 * 1024;

// The rows from `first` to `last` of the used range, each ended by CR LF.
class RowWriter {
 public:
  RowWriter(const model::Workbook& workbook, const model::Sheet& sheet, const core::RangeRef& used,
            const FieldWriter& writer)
      : workbook_(workbook),
        sheet_(sheet),
        used_(used),
        writer_(writer),
        date1904_(workbook.date_system == core::DateSystem::D1904),
        formats_(*workbook.styles) {}

  // Adds each row's bytes to `written` (which may count other writers' rows
  // too) and stops after the row that takes it past `limit_bytes`; returns
  // the row after the last one written.
  uint32_t append(std::string& out, uint32_t first, uint32_t last, std::atomic<uint64_t>& written,
                  uint64_t limit_bytes) {
    // The stored cells are walked alongside the positions, so a cell that
    // holds a value gives it and its style without a lookup; only positions
    // without one (empty, or in a spill) are looked up.
    model::CellCursor stored(sheet_.cells, core::RangeRef{{first, used_.start.col}, {last, used_.end.col}});
    uint64_t pending = 0;
    for (uint32_t row = first; row <= last; ++row) {
      const size_t row_start = out.size();
      for (uint32_t col = used_.start.col; col <= used_.end.col; ++col) {
        if (col != used_.start.col) out.append(writer_.delimiter());
        while (!stored.done() && (stored.row() < row || (stored.row() == row && stored.col() < col)))
          stored.advance();
        const bool here = !stored.done() && stored.row() == row && stored.col() == col &&
                          (!stored.value().is_empty() || stored.has_formula());
        const core::Value* value = here ? &stored.value() : model::value_ref_at(sheet_, row, col);
        if (!value) continue;
        const uint32_t style = here ? stored.style() : model::cell_style_index(sheet_, row, col);
        // A number is written whole, whatever its format shows (rounded
        // digits, a currency, a percent sign): the file reads back as the
        // same value. Dates and times keep the text of their format.
        if (value->is_number() && std::isfinite(value->as_number()) && !formats_.shows_dates(style)) {
          append_plain_number(out, value->as_number());
          continue;
        }
        // A text its format shows as it is is written without a copy.
        if (value->is_text() && here && numfmt::shows_text_as_is(formats_.format(style))) {
          writer_.write(out, value->as_text());
          continue;
        }
        writer_.write(out, here ? numfmt::format_display_text(*value, formats_.format(style), date1904_)
                                : numfmt::cell_text(workbook_, sheet_, row, col));
      }
      out.append("\r\n");
      // The count is shared with the other bands' writers, so it is added to
      // in batches rather than for every row; with one writer the total is
      // still exact at every row.
      pending += out.size() - row_start;
      if (written.load(std::memory_order_relaxed) + pending > limit_bytes) {
        written.fetch_add(pending);
        return row + 1;
      }
      if (pending >= kCountBatchBytes) {
        written.fetch_add(pending);
        pending = 0;
      }
    }
    written.fetch_add(pending);
    return last + 1;
  }

 private:
  const model::Workbook& workbook_;
  const model::Sheet& sheet_;
  const core::RangeRef& used_;
  const FieldWriter& writer_;
  bool date1904_;
  StyleFormats formats_;
};

// Rows of one band of a large sheet written on a thread of its own.
constexpr uint64_t kBandRows = 4096;

}  // namespace

core::Result<std::string> sheet_delimited_text(const model::Workbook& workbook, const model::Sheet& sheet,
                                               uint8_t delimiter, uint64_t limit_bytes) {
  // The text is read back by the fixed rules of the CSV reader, not the
  // region's: dates, times, booleans and errors are written as they show in
  // those rules, so a region's separators and date order never reach the file.
  const core::ScopedLocaleOverride fixed_rules(core::default_locale());
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return std::string();
  const FieldWriter writer(delimiter == 0 ? uint8_t(',') : delimiter);
  const uint64_t rows = used->rows();
  const uint64_t cols = used->cols();

  // The least the text can take: the delimiters and line ends alone.
  const unsigned __int128 least = (unsigned __int128)rows * ((cols - 1) * writer.delimiter().size() + 2);
  if (least > limit_bytes) {
    const uint64_t least_mib = least / kMiB > UINT64_MAX ? UINT64_MAX : uint64_t(least / kMiB);
    return core::fail(over_limit(
        fmt::format("at least {} MiB ({} rows by {} columns)", least_mib, rows, cols), limit_bytes));
  }
  const auto stopped_at = [&](uint32_t row) {
    return core::fail(over_limit(fmt::format("more than {} MiB (stopped at row {})", limit_bytes / kMiB, row),
                                 limit_bytes));
  };

  std::string out;
  out.reserve(size_t(least));
  RowWriter first_rows(workbook, sheet, *used, writer);
  const uint32_t sampled_end = uint32_t(std::min<uint64_t>(used->end.row, used->start.row + kSampleRows - 1));
  std::atomic<uint64_t> written{0};
  if (const uint32_t next = first_rows.append(out, used->start.row, sampled_end, written, limit_bytes);
      written > limit_bytes)
    return stopped_at(next);
  if (sampled_end == used->end.row) return out;

  // The rest at the rate of the first rows. Where that stays well within
  // the limit the rows are written in bands on several threads and joined;
  // otherwise, or when the rate misled, they are written in order, which
  // finds the row the limit stops at. The bands count their bytes together
  // and stop at the limit, so a misleading rate costs no more memory.
  const uint64_t rest_rows = uint64_t(used->end.row) - sampled_end;
  const double estimate = double(out.size()) / kSampleRows * double(rows) * 1.125;
  if (estimate < double(limit_bytes) / 2 && rest_rows > kBandRows) {
    const size_t bands = size_t((rest_rows + kBandRows - 1) / kBandRows);
    std::vector<std::string> texts(bands);
    // Each thread formats under the same fixed rules.
    const core::NumberLocale locale = core::current_locale();
    core::run_tasks(bands, [&](size_t band, unsigned) {
      const core::ScopedLocaleOverride same_locale(locale);
      const uint32_t first = uint32_t(sampled_end + 1 + band * kBandRows);
      const uint32_t last = uint32_t(std::min<uint64_t>(used->end.row, first + kBandRows - 1));
      texts[band].reserve(size_t(estimate / double(rows) * double(last - first + 1)));
      RowWriter(workbook, sheet, *used, writer).append(texts[band], first, last, written, limit_bytes);
    });
    if (written <= limit_bytes) {
      out.reserve(size_t(written));
      for (const std::string& text : texts) out += text;
      return out;
    }
    written = out.size();
  }
  // Room for the whole text at the rate of the first rows, so that a large
  // sheet is not copied into ever larger buffers as it grows.
  out.reserve(size_t(std::min(estimate, double(limit_bytes) + 1)));
  if (const uint32_t next = first_rows.append(out, sampled_end + 1, used->end.row, written, limit_bytes);
      written > limit_bytes)
    return stopped_at(next);
  return out;
}

}  // namespace csv
