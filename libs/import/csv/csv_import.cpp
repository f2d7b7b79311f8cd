/*
 * Decodes delimited text to UTF-8, settles the quote and delimiter, and fills one sheet in a
 * single pass. The splitter walks the text and passes each finished record to the filler, which
 * turns fields into cells and merges them into the sheet in batches. Fields travel as views of the
 * decoded text or of the splitter's buffer, so both must stay alive while a record is written. The
 * filler refers to the workbook's styles and the sheet's cells, so it has to be flushed before
 * either is moved.
 */
#include "import/csv/csv_import.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/number_locale.h"
#include "core/text_memo.h"
#include "core/typed_input.h"
#include "import/csv/text_decoding.h"
#include "model/cell_store.h"
#include "model/style_number_format.h"

namespace imports {

namespace {

constexpr uint32_t kSheetRows = 1'048'576;
constexpr uint32_t kSheetCols = 16'384;
constexpr size_t kDetectChars = 65'536;
constexpr size_t kDetectLines = 20;
// Cells are handed to the sheet in batches stored one band at a time.
constexpr size_t kCellBatch = 1 << 16;

// A delimiter or quote: a code point up to U+00FF in its UTF-8 form.
struct Token {
  char bytes[2] = {0, 0};
  uint8_t len = 1;

  // U+00A7 becomes C2 A7: 0xC0 | (0xA7 >> 6) is C2 and 0x80 | (0xA7 & 0x3F) is A7.
  explicit Token(uint8_t code_point) {
    if (code_point < 0x80) {
      bytes[0] = char(code_point);
    } else {
      bytes[0] = char(0xC0 | (code_point >> 6));
      bytes[1] = char(0x80 | (code_point & 0x3F));
      len = 2;
    }
  }
  // `pos` must lie inside the text; the bound of the second byte is tested here, so a lead byte at
  // the very end is no match.
  bool at(std::string_view text, size_t pos) const {
    return text[pos] == bytes[0] && (len == 1 || (pos + 1 < text.size() && text[pos + 1] == bytes[1]));
  }
  std::string_view view() const { return std::string_view(bytes, len); }
};

size_t utf8_length(char lead) {
  const auto b = uint8_t(lead);
  return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

struct CandidateScore {
  bool qualifies = false;
  size_t minimum = 0;
  size_t total = 0;
};

// Counts the candidate outside quotes on up to 20 non-blank lines. For ";" the lines "a;b" and
// "c;d;e" give 1 and 2, so minimum 1 and total 3; one line without the candidate makes the minimum
// 0 and disqualifies it.
CandidateScore score_candidate(std::string_view text, char candidate, const Token& quote) {
  std::array<size_t, kDetectLines> counts{};
  size_t lines = 0;
  bool in_quotes = false, blank = true;
  size_t count = 0, chars = 0;
  for (size_t pos = 0; pos < text.size() && chars < kDetectChars; ++chars) {
    const char c = text[pos];
    const bool is_quote = quote.at(text, pos);
    pos += utf8_length(c);
    if (c == '\n' && !in_quotes) {
      // A blank line would force the minimum to 0 for every candidate, so it is left out of the
      // counts. A line holding just CR is blank too.
      if (!blank) counts[lines++] = count;
      blank = true;
      count = 0;
      if (lines == kDetectLines) break;
      continue;
    }
    if (c != '\r') blank = false;
    // A doubled quote flips this twice, which leaves the state as it was.
    if (is_quote) in_quotes = !in_quotes;
    if (c == candidate && !in_quotes) ++count;
  }
  if (!blank && lines < kDetectLines) counts[lines++] = count;
  CandidateScore score;
  if (lines == 0) return score;
  score.minimum = counts[0];
  for (size_t i = 0; i < lines; ++i) {
    score.minimum = std::min(score.minimum, counts[i]);
    score.total += counts[i];
  }
  score.qualifies = score.minimum > 0;
  return score;
}

// Stores records as rows of the new sheet, with the number formats the
// recognised values imply.
class SheetFiller {
 public:
  SheetFiller(CsvOptions options, model::StyleTable& styles, model::CellStore& cells)
      : options_(options), styles_(styles), cells_(cells) {
    locale_ = core::NumberLocale{&core::en_us_preset(), U'.', U','};
  }

  // False once the sheet is full: reading stops.
  bool write(const std::vector<std::string_view>& fields) {
    if (row_ >= kSheetRows) {
      rows_cut_ = true;
      return false;
    }
    const size_t used = std::min<size_t>(fields.size(), kSheetCols);
    if (fields.size() > kSheetCols) cols_cut_ = true;
    for (size_t col = 0; col < used; ++col) {
      const std::string_view field = fields[col];
      // An empty field stores nothing but still uses up its column.
      if (field.empty()) continue;
      model::Cell cell = make_cell(field);
      if (model::cell_is_empty(cell)) continue;
      pending_.push_back(model::TakenCell{row_, uint32_t(col), std::move(cell)});
    }
    ++row_;
    // Tested once per record, so a batch can exceed the limit by up to one row's cells. Rows and
    // columns only grow, which keeps the batch in the order the sorted merge expects.
    if (pending_.size() >= kCellBatch) flush();
    return true;
  }

  // Has to be called once more after the last record, or the cells of the final partial batch are
  // lost.
  void flush() {
    if (!pending_.empty()) model::cell_store_merge_sorted(cells_, pending_);
    pending_.clear();
  }

  bool rows_cut() const { return rows_cut_; }
  bool cols_cut() const { return cols_cut_; }

 private:
  model::Cell make_cell(std::string_view field) {
    if (!options_.recognise_values) return model::Cell{core::Value::text(field), nullptr, 0};
    if (double plain; core::read_plain_decimal(field, locale_, plain))
      return model::Cell{core::Value::number(plain), nullptr, 0};
    // A repeated field shares its text with the cells before it.
    core::ParsedInput parsed = recognised_.get(
        field, [&](std::string_view text) { return core::parse_input(text, options_.date_system != 0, locale_); });
    return model::Cell{std::move(parsed.value), nullptr, style_for(parsed.format)};
  }

  uint32_t style_for(std::string_view format) {
    if (format.empty()) return 0;
    for (const auto& [code, style] : format_cache_)
      if (code == format) return style;
    const uint32_t style = model::style_with_number_format(styles_, 0, core::SharedText(format));
    format_cache_.emplace_back(format, style);
    return style;
  }

  CsvOptions options_;
  core::NumberLocale locale_;
  model::StyleTable& styles_;
  model::CellStore& cells_;
  std::vector<std::pair<std::string_view, uint32_t>> format_cache_;  // implied codes are static text
  core::TextMemo<core::ParsedInput> recognised_;
  std::vector<model::TakenCell> pending_;
  uint32_t row_ = 0;
  bool rows_cut_ = false;
  bool cols_cut_ = false;
};

// Splits the text into records of fields and hands each to the filler. A
// field is a view of the text itself while its characters lie together
// there; only a field that drops characters inside it (a doubled quote, a
// closing quote with more text after it) is copied into a buffer.
class RecordSplitter {
 public:
  // Only first bytes are marked, so a two-byte delimiter also stops at other characters with the
  // same lead byte; run() then tells them apart with at().
  RecordSplitter(std::string_view text, Token delimiter, Token quote)
      : text_(text), delimiter_(delimiter), quote_(quote) {
    stops_[uint8_t(delimiter.bytes[0])] = true;
    stops_[uint8_t(quote.bytes[0])] = true;
    stops_[uint8_t('\n')] = true;
    stops_[uint8_t('\r')] = true;
  }

  void run(SheetFiller& filler) {
    const size_t n = text_.size();
    size_t pos = 0;
    while (pos < n) {
      size_t run = pos;
      while (run < n && !stops_[uint8_t(text_[run])]) ++run;
      append(pos, run);
      pos = run;
      if (pos == n) break;
      if (quote_.at(text_, pos)) {
        // A quote opens a quoted part only at the start of a field; in a"b it is kept as text.
        if (field_size() == 0 && !quoted_) {
          quoted_ = true;
          pos = read_quoted(pos + quote_.len);
        } else {
          append(pos, pos + quote_.len);
          pos += quote_.len;
        }
      } else if (delimiter_.at(text_, pos)) {
        pos += delimiter_.len;
        end_field();
      } else if (text_[pos] == '\n' || text_[pos] == '\r') {
        const bool cr = text_[pos] == '\r';
        ++pos;
        // CR, LF and CR LF each end one record, so a CR LF pair gives no blank row in between.
        if (cr && pos < n && text_[pos] == '\n') ++pos;
        if (!end_record(filler)) return;
      } else {
        append(pos, pos + 1);  // the lead byte of another character
        ++pos;
      }
    }
    // Covers a last record without a line end. After "a," the entry in fields_done_ shows that an
    // empty second field is still due, and quoted_ does the same for a final pair of quotes. After
    // a closing line end no extra row appears.
    if (field_size() > 0 || !fields_done_.empty() || quoted_) end_record(filler);
  }

 private:
  // Offsets rather than views, since buffer_ may reallocate while the record grows.
  struct FieldRef {
    bool buffered;
    size_t begin, end;
  };

  size_t field_size() const { return buffered_ ? buffer_.size() - begin_ : end_ - begin_; }

  // Adds text_[from, to) to the current field.
  void append(size_t from, size_t to) {
    // The quoted field "a""b" starts as a view of a. The second of the doubled quotes does not
    // adjoin it, so a is copied into buffer_ and the quote and b are appended there, giving a"b.
    if (from == to) return;
    if (!buffered_) {
      if (end_ == begin_) {
        begin_ = from;
        end_ = to;
        return;
      }
      if (end_ == from) {
        end_ = to;
        return;
      }
      const size_t start = buffer_.size();
      buffer_.append(text_.data() + begin_, end_ - begin_);
      begin_ = start;
      buffered_ = true;
    }
    buffer_.append(text_.data() + from, to - from);
  }

  // From just after an opening quote to just after its closing quote (or the
  // end of the text); a doubled quote stands for one.
  size_t read_quoted(size_t pos) {
    const size_t n = text_.size();
    while (pos < n) {
      // Only the quote is searched for, so delimiters and line ends inside quotes stay part of the
      // field.
      const size_t q = text_.find(quote_.bytes[0], pos);
      if (q == std::string_view::npos) break;
      append(pos, q);
      pos = q;
      // With a two-byte quote the lead byte may belong to another character, which is kept as
      // text.
      if (!quote_.at(text_, pos)) {
        append(pos, pos + 1);
        ++pos;
        continue;
      }
      pos += quote_.len;
      if (pos < n && quote_.at(text_, pos)) {
        append(pos, pos + quote_.len);
        pos += quote_.len;
        continue;
      }
      return pos;
    }
    append(pos, n);
    return n;
  }

  void end_field() {
    fields_done_.push_back(FieldRef{buffered_, begin_, buffered_ ? buffer_.size() : end_});
    buffered_ = false;
    begin_ = end_ = 0;
    quoted_ = false;
  }

  bool end_record(SheetFiller& filler) {
    // The views are made once buffer_ has stopped growing, and it is cleared only after the filler
    // has returned.
    end_field();
    fields_.clear();
    for (const FieldRef& f : fields_done_) {
      const std::string_view from = f.buffered ? std::string_view(buffer_) : text_;
      fields_.push_back(from.substr(f.begin, f.end - f.begin));
    }
    const bool more = filler.write(fields_);
    buffer_.clear();
    fields_done_.clear();
    return more;
  }

  std::string_view text_;
  Token delimiter_;
  Token quote_;
  std::array<bool, 256> stops_{};
  std::string buffer_;  // the record's fields that could not stay views
  std::vector<FieldRef> fields_done_;
  std::vector<std::string_view> fields_;
  bool buffered_ = false;  // the current field lives in buffer_ from begin_
  size_t begin_ = 0;
  size_t end_ = 0;
  bool quoted_ = false;
};

}  // namespace

// The highest minimum wins, then the highest total; on a full tie the earlier candidate stays, in
// the order comma, semicolon, tab. Two lines "a,b;c;d" score 1 for comma and 2 for semicolon, so
// semicolon is chosen.
uint8_t detect_delimiter(std::string_view text, uint8_t quote) {
  const Token quote_token(quote);
  uint8_t best = ',';
  size_t best_minimum = 0, best_total = 0;
  for (const char candidate : {',', ';', '\t'}) {
    const CandidateScore score = score_candidate(text, candidate, quote_token);
    if (!score.qualifies) continue;
    if (score.minimum > best_minimum || (score.minimum == best_minimum && score.total > best_total)) {
      best = uint8_t(candidate);
      best_minimum = score.minimum;
      best_total = score.total;
    }
  }
  return best;
}

package::XlsxResult<package::ImportResult> import_csv(std::string_view bytes, CsvOptions options) {
  // Owns the decoded text when `text` is not a view of `bytes`, so it has to outlive the splitter.
  std::string storage;
  const std::string_view text = decode_text_bytes(bytes, storage);
  const uint8_t quote = options.quote ? options.quote : uint8_t('"');
  const uint8_t delimiter = options.delimiter ? options.delimiter : detect_delimiter(text, quote);
  // run() tests for the quote first, so with equal characters no delimiter would ever be
  // recognised.
  if (delimiter == quote) return package::XlsxError::invalid("the delimiter and quote character must differ");

  model::Workbook workbook = model::new_workbook_model();
  workbook.date_system = options.date_system ? core::DateSystem::D1904 : core::DateSystem::D1900;
  model::Sheet sheet = model::sheet_new("Sheet1");
  SheetFiller filler(options, workbook.styles.mut(), sheet.cells);
  RecordSplitter(text, Token(delimiter), Token(quote)).run(filler);
  filler.flush();

  workbook.sheets.clear();
  workbook.sheets.emplace_back(std::move(sheet));
  workbook.csv_delimiter = delimiter;
  package::ImportResult result{std::move(workbook), {}};
  if (filler.rows_cut())
    result.notices.emplace_back(
        "This file has more than 1,048,576 rows. The rows after row 1,048,576 were not imported.");
  if (filler.cols_cut())
    result.notices.emplace_back(
        "Some lines of this file have more than 16,384 fields. The fields after column XFD were not "
        "imported.");
  return result;
}

}  // namespace imports
