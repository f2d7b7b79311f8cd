/*
 * Imports an ODS package as plain values: it checks the manifest, then reads content.xml as a
 * stream of XML events and builds the workbook as it goes. OdsReader keeps a stack of open
 * elements; opening a table, row or cell starts a record for it, and closing one hands the result
 * outward, from cell to row, row to sheet and sheet to workbook. Repeats stay counts until their
 * row closes, where they are checked against bounds and budgets before being expanded. Names and
 * attributes are views of the reader's text, which may move with the next event.
 */
#include "import/ods/ods_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "core/date_serial.h"
#include "model/cell_store.h"
#include "model/style_number_format.h"
#include "package/notices.h"
#include "package/package.h"
#include "package/sniff.h"
#include "package/xml/strict_xml_reader.h"
#include "xlsx/import_names.h"

namespace imports {

namespace {

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
constexpr std::string_view kCalcExt = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

constexpr size_t kMaxOdsDepth = 256;
constexpr size_t kMaxAttribute = 1'048'576;
constexpr size_t kMaxCellText = 1'048'576;
constexpr uint32_t kMaxSpaces = 1'048'576;
constexpr size_t kMaxOdsSheets = 1'024;
constexpr uint64_t kCols = 16'384;
constexpr uint64_t kRows = 1'048'576;
// This budget and the two after it cover the whole document, not one sheet, and count what repeats
// expand to.
constexpr uint64_t kCellBudget = 1'000'000;
constexpr uint64_t kMergeBudget = 100'000;
constexpr uint64_t kTextBudget = 67'108'864;
constexpr uint64_t kPartCap = 512ull << 20;

constexpr std::string_view kFirstNotice =
    "ODS data-only import: formulas become their saved results and will not recalculate. Source formatting, "
    "charts, "
    "images and other features are not imported. Save a new .xlsx file; ODS saving is not supported.";
constexpr std::string_view kUnsupportedNotice =
    "Some ODS values or formula caches were unsupported or missing; their displayed text (or raw value) was "
    "kept "
    "as text. A formula without either is marked [Unavailable ODS formula result].";

// What an element is to the import, by name alone; whether it counts depends on where it stands.
// Other elements are kept on the stack too, so that depths stay right.
enum class Kind : uint8_t {
  Document,
  Body,
  Spreadsheet,
  Table,
  RowGroup,
  Row,
  Cell,
  Covered,
  Paragraph,
  Inline,
  Spaces,
  Tab,
  LineBreak,
  Other,
};

enum class Space : uint8_t { Office, Table, Text, CalcExt, Other };

// Namespace texts are views of the declaring attribute, so most elements
// share one of a few pointers; remembering them spares comparing the long
// URIs on every element. One cache per document: the pointers belong to
// that document's text, and are forgotten when the text held moves.
class SpaceCache {
 public:
  // Forgets every pointer once the reader's text has moved.
  void follow(const package::StrictXmlReader& reader) {
    // Once the text has moved, an old address may hold a different namespace, and a match by
    // pointer would name the wrong one.
    if (reader.text_moves() == moves_) return;
    moves_ = reader.text_moves();
    for (Seen& s : seen_) s = Seen{};
  }

  // Compares address and length first, which is a hit for a namespace seen lately; only a miss
  // compares the text. The slots are overwritten in turn, so a sixth distinct view drops the
  // oldest.
  Space of(std::string_view ns) {
    for (const Seen& s : seen_)
      if (s.data == ns.data() && s.size == ns.size() && s.data) return s.space;
    const Space space = ns == kOffice    ? Space::Office
                        : ns == kTable   ? Space::Table
                        : ns == kText    ? Space::Text
                        : ns == kCalcExt ? Space::CalcExt
                                         : Space::Other;
    seen_[next_++ % std::size(seen_)] = Seen{ns.data(), ns.size(), space};
    return space;
  }

 private:
  struct Seen {
    const char* data = nullptr;
    size_t size = 0;
    Space space = Space::Other;
  };
  Seen seen_[5];
  size_t next_ = 0;
  uint64_t moves_ = 0;
};

Kind classify(const package::XmlEvent& e, SpaceCache& spaces) {
  const std::string_view l = e.local;
  switch (spaces.of(e.ns)) {
    case Space::Office:
      if (l == "document-content") return Kind::Document;
      if (l == "body") return Kind::Body;
      if (l == "spreadsheet") return Kind::Spreadsheet;
      break;
    case Space::Table:
      if (l == "table-cell") return Kind::Cell;
      if (l == "table-row") return Kind::Row;
      if (l == "covered-table-cell") return Kind::Covered;
      if (l == "table") return Kind::Table;
      if (l == "table-rows" || l == "table-row-group" || l == "table-header-rows") return Kind::RowGroup;
      break;
    case Space::Text:
      if (l == "p" || l == "h") return Kind::Paragraph;
      if (l == "a" || l == "span" || l == "meta" || l == "meta-field" || l == "ruby" || l == "ruby-base")
        return Kind::Inline;
      if (l == "s") return Kind::Spaces;
      if (l == "tab") return Kind::Tab;
      if (l == "line-break") return Kind::LineBreak;
      break;
    case Space::CalcExt:
    case Space::Other:
      break;
  }
  return Kind::Other;
}

package::XlsxError ods_xml(std::string_view message) {
  return package::XlsxError::xml("ODS: " + std::string(message));
}
package::XlsxError too_large(std::string_view message) {
  return package::XlsxError::too_large(std::string(message));
}

package::XlsxResult<uint64_t> parse_count(const std::optional<std::string>& text, uint64_t bound) {
  // A missing attribute means one. With a bound of 16384, "+3" gives 3, "0" and "16385" are too
  // large, and "4294967296" overflows 32 bits and is reported as invalid.
  if (!text) return uint64_t(1);
  std::string_view s = *text;
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || s[0] == '-' || s[0] == '+')
    return package::XlsxError::invalid("invalid ODS repeat or span count");
  if (value == 0 || value > bound) return too_large("ODS repeat or span exceeds worksheet bounds");
  return uint64_t(value);
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits already checked, and few enough for an int; the callers pass at most four.
int digits_value(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

std::optional<double> parse_seconds(std::string_view s) {
  const size_t dot = s.find('.');
  // from_chars alone would take a minus sign and exponents, so the digits on both sides of the
  // point are checked first: "5.25" passes, "5." and ".5" do not.
  if (!all_digits(s.substr(0, dot))) return std::nullopt;
  if (dot != std::string_view::npos && !all_digits(s.substr(dot + 1))) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> parse_number(std::string_view s) {
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  // Keeps out words such as "inf" and "nan", which from_chars accepts, and a second sign.
  if (body.empty() || !((body[0] >= '0' && body[0] <= '9') || body[0] == '.')) return std::nullopt;
  double v = 0;
  // from_chars takes a minus but no plus.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A finished cell of the open row, still unexpanded: it stands for `repeat` equal cells from
// first_col on, each with its own copy of the span.
struct CellRecord {
  core::Value value;
  uint32_t style = 0;
  uint64_t first_col = 0;
  uint64_t repeat = 1;
  uint64_t col_span = 1;
  uint64_t row_span = 1;
};

// The cell being read. `depth` and `paragraph_depth` are stack indexes, which is how end()
// recognises the closing element. `written` and `space_pending` carry the white space state from
// one text event to the next.
struct OpenCell {
  size_t depth = 0;
  std::optional<std::string> type;
  std::optional<std::string> value;
  std::string text;
  // Counts even empty paragraphs, so that an empty string result can be told from a missing one.
  uint32_t paragraphs = 0;
  uint64_t repeat = 1, col_span = 1, row_span = 1;
  bool covered = false;
  bool has_formula = false;
  bool written = false;
  bool space_pending = false;
  std::optional<size_t> paragraph_depth;
  // A typed value read from the attributes at the start: the paragraphs'
  // text is then never needed and not gathered.
  std::optional<std::pair<core::Value, uint32_t>> known;
};

// The row being read; next_col is where its next cell starts and stays at or below kCols.
struct OpenRow {
  size_t depth = 0;
  uint64_t repeat = 1;
  uint64_t next_col = 0;
  std::vector<CellRecord> records;
};

// Serves one document: read() fills the workbook, and another reading needs a new object because
// root_seen_, the budgets and the sheet names are not reset.
class OdsReader {
 public:
  OdsReader() {
    workbook_ = model::new_workbook_model();
    workbook_.sheets.clear();
    notices_.push(kFirstNotice);
  }

  // `content` is what has arrived of the text; `source` gives the rest.
  package::XlsxStatus read(std::string_view content, package::XmlTextSource* source = nullptr) {
    package::StrictXmlReader reader(content, source);
    for (;;) {
      package::XlsxResult<package::XmlEvent> next = reader.next();
      if (!next) return ods_xml(next.error().text);
      // Has to come before any element is classified, since next() may have moved the text the
      // cache points into.
      spaces_.follow(reader);
      const package::XmlEvent& e = *next;
      switch (e.kind) {
        case package::XmlEventKind::Start:
        case package::XmlEventKind::Empty: {
          if (stack_.size() >= kMaxOdsDepth) return ods_xml("XML nested too deeply");
          if (stack_.empty()) {
            if (e.kind == package::XmlEventKind::Empty)
              return ods_xml("expected office:document-content with a spreadsheet");
            if (root_seen_ || classify(e, spaces_) != Kind::Document)
              return ods_xml("expected one office:document-content root");
            root_seen_ = true;
          }
          // An empty element runs through start and end like a pair of tags, so no handler needs a
          // special case.
          if (auto st = start(e, reader); !st) return st;
          if (e.kind == package::XmlEventKind::Empty)
            if (auto st = end(); !st) return st;
          break;
        }
        case package::XmlEventKind::End:
          if (stack_.empty()) return ods_xml("unexpected closing element");
          if (auto st = end(); !st) return st;
          break;
        case package::XmlEventKind::Text: {
          if (stack_.empty()) {
            if (e.raw.find_first_not_of(" \t\r\n") != std::string_view::npos)
              return ods_xml("text outside the document");
            break;
          }
          if (!collecting()) break;
          decoded_.clear();
          if (auto st = package::decode_xml_chars(decoded_, e.raw, false); !st)
            return ods_xml(st.error().text);
          if (auto st = append_text(decoded_); !st) return st;
          break;
        }
        // CDATA holds no entity references, so it is added as it stands.
        case package::XmlEventKind::CData:
          if (collecting())
            if (auto st = append_text(e.raw); !st) return st;
          break;
        case package::XmlEventKind::Doctype:
          return ods_xml("DOCTYPE is not supported");
        case package::XmlEventKind::Other:
          break;
        case package::XmlEventKind::Eof:
          // Reaching the end is success only with a root, a spreadsheet in it and all elements
          // closed.
          if (!root_seen_ || !stack_.empty() || !spreadsheet_seen_) return ods_xml("incomplete ODS document");
          return {};
      }
    }
  }

  model::Workbook& workbook() { return workbook_; }
  package::NoticeList& notices() { return notices_; }

 private:
  bool stack_is(std::initializer_list<Kind> kinds) const {
    return stack_.size() == kinds.size() && std::equal(stack_.begin(), stack_.end(), kinds.begin());
  }

  // In a paragraph of the open cell, with only paragraph and inline
  // elements between it and the innermost element.
  bool collecting() const {
    if (!cell_ || !cell_->paragraph_depth || cell_->known) return false;
    // Any other element in between, such as a note in the paragraph, hides its text; gathering
    // resumes once that element has closed.
    for (size_t i = *cell_->paragraph_depth; i < stack_.size(); ++i)
      if (stack_[i] != Kind::Paragraph && stack_[i] != Kind::Inline) return false;
    return true;
  }

  package::XlsxResult<std::optional<std::string>> attr(const package::StrictXmlReader& reader,
                                                       std::string_view ns, std::string_view local) {
    package::XlsxResult<std::optional<std::string>> v = reader.attribute(ns, local);
    if (v && v->has_value() && (*v)->size() > kMaxAttribute) return too_large("ODS attribute exceeds 1 MiB");
    return v;
  }

  // The attributes of a cell element that the import reads, undecoded; the
  // last of a name wins, as in the reader's own lookups.
  struct CellAttributes {
    // Views of the reader's text, so start() decodes those it needs before it returns to the event
    // loop.
    std::optional<std::string_view> calc_type, type, repeat, col_span, row_span;
    std::optional<std::string_view> value, date_value, time_value, string_value, boolean_value;
    bool formula = false;

    void take(Space space, const package::StrictXmlAttribute& at) {
      const std::string_view l = at.local;
      if (space == Space::Table) {
        if (l == "number-columns-repeated")
          repeat = at.raw;
        else if (l == "number-columns-spanned")
          col_span = at.raw;
        else if (l == "number-rows-spanned")
          row_span = at.raw;
        else if (l == "formula")
          formula = true;
      } else if (space == Space::Office) {
        if (l == "value-type")
          type = at.raw;
        else if (l == "value")
          value = at.raw;
        else if (l == "date-value")
          date_value = at.raw;
        else if (l == "time-value")
          time_value = at.raw;
        else if (l == "string-value")
          string_value = at.raw;
        else if (l == "boolean-value")
          boolean_value = at.raw;
      } else if (space == Space::CalcExt && l == "value-type") {
        calc_type = at.raw;
      }
    }
  };

  package::XlsxResult<std::optional<std::string>> decoded(std::optional<std::string_view> raw) {
    // Absent stays absent: an empty attribute and a missing one lead to different results in
    // convert().
    if (!raw) return std::optional<std::string>();
    std::string out;
    if (auto st = package::decode_xml_chars(out, *raw, true); !st) return st.error();
    if (out.size() > kMaxAttribute) return too_large("ODS attribute exceeds 1 MiB");
    return std::optional<std::string>(std::move(out));
  }

  package::XlsxStatus put_char_run(std::string_view s) {
    if (cell_->text.size() + s.size() > kMaxCellText) return too_large("ODS cell text exceeds 1 MiB");
    cell_->text.append(s);
    return {};
  }

  // White space collapses to one space between words; words go in whole.
  package::XlsxStatus append_text(std::string_view text) {
    auto is_space = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
    for (size_t pos = 0; pos < text.size();) {
      if (is_space(text[pos])) {
        // White space at the start of a paragraph finds `written` false and is dropped; later
        // white space is only noted, and is written when a word follows, so none trails. " a  b "
        // becomes "a b", also when the text comes in several events.
        cell_->space_pending = cell_->written;
        ++pos;
        continue;
      }
      if (cell_->space_pending) {
        if (auto st = put_char_run(" "); !st) return st;
        cell_->space_pending = false;
      }
      size_t end = pos + 1;
      while (end < text.size() && !is_space(text[end])) ++end;
      if (auto st = put_char_run(text.substr(pos, end - pos)); !st) return st;
      cell_->written = true;
      pos = end;
    }
    return {};
  }

  package::XlsxStatus start(const package::XmlEvent& e, const package::StrictXmlReader& reader) {
    const Kind kind = classify(e, spaces_);
    // Each case acts only where the element belongs; elsewhere it is pushed and otherwise ignored,
    // so a table inside a cell starts no sheet.
    switch (kind) {
      case Kind::Spreadsheet:
        if (stack_is({Kind::Document, Kind::Body})) {
          if (spreadsheet_seen_) return ods_xml("multiple spreadsheets in one document");
          spreadsheet_seen_ = true;
        }
        break;
      case Kind::Table:
        if (stack_is({Kind::Document, Kind::Body, Kind::Spreadsheet})) {
          if (workbook_.sheets.size() >= kMaxOdsSheets)
            return too_large("ODS contains more than 1024 sheets");
          auto name = attr(reader, kTable, "name");
          if (!name) return name.error();
          const std::string written = name->value_or(std::string());
          std::string_view stripped = written;
          while (!stripped.empty() && stripped.front() == '\'') stripped.remove_prefix(1);
          while (!stripped.empty() && stripped.back() == '\'') stripped.remove_suffix(1);
          std::string repaired = xlsx::import_sheet_name(sheet_names_, stripped, workbook_.sheets.size());
          // If the repaired name still breaks a rule or is already taken, an unused default name
          // replaces it, so no two sheets share a name.
          if (model::sheet_name_form_problem(repaired) || sheet_names_.contains(repaired))
            repaired = sheet_names_.unused_default_name();
          sheet_names_.add(repaired);
          if (repaired != written)
            notices_.push(
                "Some ODS sheet names were shortened or renamed to valid, unique XLSX sheet names.");
          sheet_ = model::sheet_new(std::move(repaired));
          next_row_ = 0;
        }
        break;
      case Kind::Row:
        // While sheet_ is set, indexes 0 to 3 hold the document, body, spreadsheet and table, so
        // from index 4 on only row groups may stand between the table and the row.
        if (sheet_ && !row_ && stack_.size() >= 4 &&
            std::all_of(stack_.begin() + 4, stack_.end(), [](Kind k) { return k == Kind::RowGroup; })) {
          auto repeat = attr(reader, kTable, "number-rows-repeated");
          if (!repeat) return repeat.error();
          // The bound is wide because a file may pad its end with a huge count of empty rows;
          // expand_row cuts that to the sheet.
          auto count = parse_count(*repeat, UINT32_MAX);
          if (!count) return count.error();
          row_ = OpenRow{stack_.size(), *count, 0, {}};
        }
        break;
      case Kind::Cell:
      case Kind::Covered:
        // Cells count only as direct children of the row, and while one is open no other can
        // start, so a table nested in a cell adds nothing.
        if (row_ && !cell_ && stack_.size() == row_->depth + 1) {
          OpenCell cell;
          cell.depth = stack_.size();
          cell.covered = kind == Kind::Covered;
          // One pass over the attributes: cells are most of a document.
          CellAttributes a;
          for (const package::StrictXmlAttribute& at : reader.attributes()) a.take(spaces_.of(at.ns), at);
          package::XlsxResult<std::optional<std::string>> type = decoded(a.calc_type);
          if (!type) return type.error();
          // An error marker here outranks the ordinary type. convert() knows no "error" type, so
          // the cell ends up as its displayed text.
          if (*type == "error") {
            cell.type = "error";
          } else {
            type = decoded(a.type);
            if (!type) return type.error();
            cell.type = std::move(*type);
          }
          std::optional<std::string_view> value_raw = a.value;
          if (cell.type == "date")
            value_raw = a.date_value;
          else if (cell.type == "time")
            value_raw = a.time_value;
          else if (cell.type == "string")
            value_raw = a.string_value;
          else if (cell.type == "boolean")
            value_raw = a.boolean_value;
          // The three counts differ only in bound and target; a missing one becomes 1, a bad one
          // fails the import.
          for (auto [raw, bound, field] : {std::tuple{a.repeat, uint64_t(UINT32_MAX), &cell.repeat},
                                           std::tuple{a.col_span, kCols, &cell.col_span},
                                           std::tuple{a.row_span, kRows, &cell.row_span}}) {
            auto text = decoded(raw);
            if (!text) return text.error();
            auto count = parse_count(*text, bound);
            if (!count) return count.error();
            *field = *count;
          }
          auto value = decoded(value_raw);
          if (!value) return value.error();
          cell.value = std::move(*value);
          cell.has_formula = a.formula;
          // A "float" with value "3" is settled here and its paragraph "3.00" is never gathered.
          // If this conversion fails, `known` stays empty and the text is gathered as a fallback.
          // Strings wait, since their text may be the value.
          if (cell.type && *cell.type != "string") cell.known = convert(cell);
          cell_ = std::move(cell);
        }
        break;
      case Kind::Paragraph:
        if (cell_ && stack_.size() == cell_->depth + 1) {
          // Joins paragraphs with a line break, so none follows the last.
          if (cell_->paragraphs > 0)
            if (auto st = put_char_run("\n"); !st) return st;
          ++cell_->paragraphs;
          cell_->paragraph_depth = stack_.size();
          cell_->written = false;
          cell_->space_pending = false;
        }
        break;
      case Kind::Spaces:
      case Kind::Tab:
      case Kind::LineBreak:
        if (collecting()) {
          uint64_t count = 1;
          if (kind == Kind::Spaces) {
            auto c = attr(reader, kText, "c");
            if (!c) return c.error();
            if (c->has_value()) {
              std::string_view s = **c;
              if (!s.empty() && s[0] == '+') s.remove_prefix(1);
              uint32_t v = 0;
              auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
              if (s.empty() || ec != std::errc() || end != s.data() + s.size())
                return ods_xml("text:c is not an unsigned 32-bit number");
              // Checked before the run is built, so a huge count allocates nothing.
              if (v > kMaxSpaces) return too_large("ODS repeated spaces exceed 1 MiB");
              count = v;
            }
          }
          // These elements are real characters and do not collapse: a pending space is written
          // first, so "a " followed by one such space keeps two.
          if (cell_->space_pending) {
            if (auto st = put_char_run(" "); !st) return st;
            cell_->space_pending = false;
          }
          cell_->written = true;
          const std::string run = kind == Kind::Spaces ? std::string(count, ' ')
                                  : kind == Kind::Tab  ? "\t"
                                                       : "\n";
          if (auto st = put_char_run(run); !st) return st;
        }
        break;
      default:
        break;
    }
    // Comes after the switch, so positions are tested against the parents alone and a recorded
    // depth is this element's index.
    stack_.push_back(kind);
    return {};
  }

  // The element at the top of the stack closes; positions are stack indexes.
  package::XlsxStatus end() {
    const size_t index = stack_.size() - 1;
    // Popped first: below, the stack holds just the parents, and `index` is the position the
    // closing element had.
    stack_.pop_back();
    if (cell_ && cell_->paragraph_depth == index) cell_->paragraph_depth.reset();
    if (cell_ && cell_->depth == index) {
      package::XlsxStatus placed = place_cell(*cell_);
      cell_.reset();
      return placed;
    }
    if (row_ && row_->depth == index) {
      OpenRow row = std::move(*row_);
      row_.reset();
      return expand_row(row);
    }
    // Index 3 under these parents is the table itself. Its cells go in with one merge, and the
    // sheet moves into the workbook, where the sheet count guides the limit and the naming of the
    // next.
    if (sheet_ && index == 3 && stack_is({Kind::Document, Kind::Body, Kind::Spreadsheet})) {
      if (!pending_.empty()) model::cell_store_merge_sorted(sheet_->cells, pending_);
      pending_.clear();
      workbook_.sheets.emplace_back(std::move(*sheet_));
      sheet_.reset();
    }
    return {};
  }

  // One list for all sheets, so a format is added to the workbook's styles once however many cells
  // use it.
  uint32_t style_for(std::string_view format) {
    for (const auto& [code, style] : formats_)
      if (code == format) return style;
    const uint32_t style =
        model::style_with_number_format(workbook_.styles.mut(), 0, core::SharedText(format));
    formats_.emplace_back(std::string(format), style);
    return style;
  }

  // The value and style of a closed cell; none for an unsupported one.
  std::optional<std::pair<core::Value, uint32_t>> convert(const OpenCell& c) {
    // Runs at the opening tag for typed values other than strings, and at the close for the rest.
    // The outcome depends on the cell alone, so a second run on a failed value fails again.
    const std::string_view type = c.type ? std::string_view(*c.type) : std::string_view();
    const std::optional<std::string_view> value =
        c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    if (type == "float" || type == "currency" || type == "percentage") {
      const std::optional<double> n = value ? parse_number(*value) : std::nullopt;
      if (!n) return std::nullopt;
      // The value is the fraction: "0.25" is stored as 0.25 and shown as 25.00%.
      return std::pair{core::Value::number(*n), type == "percentage" ? style_for("0.00%") : 0u};
    }
    if (type == "date") {
      const std::optional<OdsDate> d = value ? parse_ods_date(*value) : std::nullopt;
      if (!d) return std::nullopt;
      // The format goes by the presence of a time, so midnight written out as T00:00:00 still
      // shows one.
      return std::pair{core::Value::number(d->serial),
                       style_for(d->has_time ? "yyyy-mm-dd hh:mm:ss.000" : "yyyy-mm-dd")};
    }
    if (type == "time") {
      const std::optional<double> t = value ? parse_ods_duration(*value) : std::nullopt;
      if (!t) return std::nullopt;
      // The brackets let hours pass 24: PT30H is stored as 1.25 and shown as 30:00:00.000.
      return std::pair{core::Value::number(*t), style_for("[h]:mm:ss.000")};
    }
    if (type == "boolean") {
      if (value == "true" || value == "1") return std::pair{core::Value::boolean(true), 0u};
      if (value == "false" || value == "0") return std::pair{core::Value::boolean(false), 0u};
      return std::nullopt;
    }
    if (type == "string") {
      // A string formula with neither a value nor a paragraph has no saved result. With an empty
      // paragraph it has one, the empty string.
      if (!value && c.paragraphs == 0 && c.has_formula) return std::nullopt;
      return std::pair{core::Value::text(value ? *value : std::string_view(c.text)), 0u};
    }
    if (type == "void" && !c.has_formula) return std::pair{core::Value(), 0u};
    // Untyped cells take their paragraphs as text; with a formula they are left to the fallback in
    // place_cell.
    if (!c.type && !c.has_formula)
      return std::pair{c.text.empty() ? core::Value() : core::Value::text(c.text), 0u};
    return std::nullopt;
  }

  package::XlsxStatus place_cell(const OpenCell& c) {
    if (!row_) return {};
    std::optional<std::pair<core::Value, uint32_t>> converted = c.known ? c.known : convert(c);
    if (!converted) {
      notices_.push(kUnsupportedNotice);
      // The fallback prefers the displayed text, then the raw value, then a marker: a "float" with
      // value "abc" and no text becomes the text "abc".
      std::string text = !c.text.empty() ? c.text
                         : !c.value      ? std::string(c.has_formula ? "[Unavailable ODS formula result]"
                                                                     : "[Unsupported ODS value]")
                                         : *c.value;
      converted = std::pair{core::text_value_from_string(std::move(text)), 0u};
    }
    CellRecord record;
    record.value = std::move(converted->first);
    record.style = converted->second;
    record.first_col = row_->next_col;
    record.repeat = c.repeat;
    // A covered cell lies under another's merge, so spans on it are ignored; its value is kept.
    record.col_span = c.covered ? 1 : c.col_span;
    record.row_span = c.covered ? 1 : c.row_span;
    const bool spans = record.col_span > 1 || record.row_span > 1;
    if (record.value.is_empty() && !spans) {
      // Empty cells often pad a row to its end, so they may run over: from column 3 with a repeat
      // of 16384 the position stops at 16384. No record is kept, but the next cell still starts in
      // the right column.
      row_->next_col = std::min(row_->next_col + c.repeat, kCols);
      return {};
    }
    // A value or a merge past the last column would be lost, so here the overrun is an error.
    if (row_->next_col + c.repeat > kCols) return too_large("ODS row exceeds worksheet width");
    row_->next_col += c.repeat;
    row_->records.push_back(std::move(record));
    return {};
  }

  package::XlsxStatus expand_row(const OpenRow& row) {
    if (!sheet_) return {};
    uint64_t end = next_row_ + row.repeat;
    // Empty rows may run past the sheet and are cut at its last row; rows with records may not.
    // When the sheet is full already, `rows` becomes 0 and nothing is added.
    if (end > kRows) {
      if (!row.records.empty()) return too_large("ODS exceeds worksheet height");
      end = kRows;
    }
    const uint64_t rows = end - next_row_;
    for (const CellRecord& r : row.records) {
      // Cannot overflow: at most 16384 times 1048576, which is 2^34, and that times a text of up
      // to 1 MiB still fits in 64 bits.
      const uint64_t n = r.repeat * rows;
      const bool spans = r.col_span > 1 || r.row_span > 1;
      if (!r.value.is_empty()) cells_ += n;
      if (r.value.is_text()) text_bytes_ += n * r.value.as_text().size();
      if (spans) merges_ += n;
      // Checked per record before its copies are made, so a small file with large repeats stops
      // before memory is used for them.
      if (cells_ > kCellBudget || merges_ > kMergeBudget || text_bytes_ > kTextBudget)
        return too_large(
            "ODS expands beyond the import limit (1 million cells, 100000 merges or 64 MiB of text)");
      // Tests the far corner of the last copy, counted from 0: a span of 4 at column 16380 ends at
      // 16383 and fits, a span of 5 does not.
      if (r.first_col + r.repeat - 1 + r.col_span - 1 > kCols - 1 || end - 1 + r.row_span - 1 > kRows - 1)
        return too_large("ODS merged cell exceeds worksheet bounds");
      // Copies lie one column or row apart, so a span along the same direction overlaps its
      // neighbour: copies of a span of 2 at columns 0 and 1 share column 1. A row span repeated
      // across columns does not overlap.
      if ((r.col_span > 1 && r.repeat > 1) ||
          (r.row_span > 1 && rows > 1 && r.row_span > 1 && row.repeat > 1))
        return package::XlsxError::invalid("repeated ODS cells have overlapping merges");
      if (!spans) continue;
      for (uint64_t y = next_row_; y < end; ++y) {
        for (uint64_t x = r.first_col; x < r.first_col + r.repeat; ++x)
          sheet_->merges.push_back(core::RangeRef{
              {uint32_t(y), uint32_t(x)}, {uint32_t(y + r.row_span - 1), uint32_t(x + r.col_span - 1)}});
      }
    }
    // Rows come in order and cells left to right, so the sheet's cells are
    // gathered sorted and stored in one pass when the table ends.
    for (uint64_t y = next_row_; y < end; ++y) {
      for (const CellRecord& r : row.records) {
        // An empty record is here for its merge alone.
        if (r.value.is_empty()) continue;
        for (uint64_t x = r.first_col; x < r.first_col + r.repeat; ++x)
          pending_.push_back(
              model::TakenCell{uint32_t(y), uint32_t(x), model::Cell{r.value, nullptr, r.style}});
      }
    }
    // Rows without records still move this on, so gaps keep their height.
    next_row_ = end;
    return {};
  }

  model::Workbook workbook_;
  xlsx::SheetNameIndex sheet_names_;
  package::NoticeList notices_;
  std::vector<Kind> stack_;
  bool root_seen_ = false;
  bool spreadsheet_seen_ = false;
  // Set from a table's opening to its close; row_ and cell_ nest inside it the same way.
  std::optional<model::Sheet> sheet_;
  uint64_t next_row_ = 0;
  std::optional<OpenRow> row_;
  std::optional<OpenCell> cell_;
  std::vector<std::pair<std::string, uint32_t>> formats_;
  uint64_t cells_ = 0, merges_ = 0, text_bytes_ = 0;
  std::string decoded_;                    // reused for every text event
  std::vector<model::TakenCell> pending_;  // the open table's cells, sorted
  SpaceCache spaces_;
};

package::XlsxStatus check_manifest(std::string_view bytes) {
  package::StrictXmlReader reader(bytes);
  bool root = false;
  for (;;) {
    package::XlsxResult<package::XmlEvent> next = reader.next();
    if (!next) return ods_xml(next.error().text);
    const package::XmlEvent& e = *next;
    switch (e.kind) {
      case package::XmlEventKind::Start:
      case package::XmlEventKind::Empty:
        // Tested at every depth, so one encrypted entry refuses the file before its content is
        // read.
        if (e.ns == kManifest && e.local == "encryption-data")
          return package::XlsxError::invalid("encrypted ODS files are not supported");
        // A start tag has already raised the depth when it is reported, an empty element has not,
        // so the root is at 1 or 0 accordingly. The same test catches a second root.
        if (reader.depth() == (e.kind == package::XmlEventKind::Start ? 1u : 0u)) {
          if (root || e.ns != kManifest || e.local != "manifest")
            return ods_xml("expected one manifest:manifest root");
          root = true;
        }
        if (reader.depth() > kMaxOdsDepth) return ods_xml("manifest nested too deeply");
        break;
      case package::XmlEventKind::Doctype:
        return ods_xml("DOCTYPE is not supported");
      case package::XmlEventKind::Eof:
        if (!root || reader.depth() != 0) return ods_xml("incomplete manifest");
        return {};
      default:
        break;
    }
  }
}

}  // namespace

std::optional<OdsDate> parse_ods_date(std::string_view text) {
  // Splits at the T; without one the whole text is the date.
  const size_t t = text.find('T');
  const std::string_view date = text.substr(0, t);
  // The places are fixed at four, two and two digits, so "2024-3-1" is refused.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !all_digits(date.substr(0, 4)) ||
      !all_digits(date.substr(5, 2)) || !all_digits(date.substr(8, 2)))
    return std::nullopt;
  const int year = digits_value(date.substr(0, 4)), month = digits_value(date.substr(5, 2)),
            day = digits_value(date.substr(8, 2));
  if (year < 1900 || month < 1 || month > 12 || day < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 and 2024 are leap years, 1900 is not: it divides by 100 but not by 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  const std::optional<double> serial = core::date_to_serial(false, year, month, day);
  if (!serial) return std::nullopt;
  if (t == std::string_view::npos) return OdsDate{*serial, false};
  const std::string_view time = text.substr(t + 1);
  if (time.size() < 8 || time[2] != ':' || time[5] != ':' || !all_digits(time.substr(0, 2)) ||
      !all_digits(time.substr(3, 2)))
    return std::nullopt;
  const std::string_view secs = time.substr(6);
  // After two digits only a fraction may follow, so a zone mark as in "12:00:00Z" is refused.
  if (secs.size() < 2 || !all_digits(secs.substr(0, 2)) || (secs.size() > 2 && secs[2] != '.'))
    return std::nullopt;
  const int hour = digits_value(time.substr(0, 2)), minute = digits_value(time.substr(3, 2));
  const std::optional<double> seconds = parse_seconds(secs);
  if (hour > 23 || minute > 59 || !seconds || *seconds >= 60) return std::nullopt;
  // Adds the part of the day: 12:00:00 is 43200 / 86400, or 0.5.
  return OdsDate{*serial + (hour * 3600.0 + minute * 60.0 + *seconds) / 86400.0, true};
}

std::optional<double> parse_ods_duration(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] != 'P') return std::nullopt;
  s.remove_prefix(1);
  // Takes digits and their unit together or leaves the text untouched, so that the next unit can
  // be tried on it.
  auto take_number = [&](char unit) -> std::optional<double> {
    size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == 0 || i >= s.size() || s[i] != unit) return std::nullopt;
    const double v = double(std::stoull(std::string(s.substr(0, i))));
    s.remove_prefix(i + 1);
    return v;
  };
  double days = 0;
  if (std::optional<double> d = take_number('D')) days = *d;
  if (!s.empty()) {
    // After the days nothing but T may follow, so years and months, as in "P1Y", are refused.
    if (s[0] != 'T') return std::nullopt;
    s.remove_prefix(1);
    bool any = false;
    if (std::optional<double> h = take_number('H')) {
      // "PT36H30M" gives 36 / 24 + 30 / 1440, about 1.5208 days.
      days += *h / 24;
      any = true;
    }
    if (std::optional<double> m = take_number('M')) {
      days += *m / 1440;
      any = true;
    }
    // Seconds may have a fraction, so the rest of the text goes to parse_seconds, not to
    // take_number.
    if (!s.empty() && s.back() == 'S') {
      const std::optional<double> sec = parse_seconds(s.substr(0, s.size() - 1));
      if (!sec) return std::nullopt;
      days += *sec / 86400;
      s = {};
      any = true;
    }
    // A T needs at least one part after it, and nothing may be left over; parts in another order
    // fail here.
    if (!any || !s.empty()) return std::nullopt;
  } else if (days == 0 && s.empty()) {
    // "P" alone names no part.
    return std::nullopt;
  }
  if (!std::isfinite(days) || days > 2'958'465) return std::nullopt;
  // The sign covers the whole: "-PT12H" is -0.5.
  return negative ? -days : days;
}

package::XlsxResult<package::ImportResult> import_ods(std::string_view bytes) {
  package::XlsxResult<package::Package> package = package::open_package(bytes);
  if (!package) return package.error();
  if (!package::is_ods_package(bytes)) return package::XlsxError::invalid("missing or invalid ODS mimetype");
  package::XlsxResult<std::optional<std::string>> manifest =
      package::read_part_bytes(*package, "META-INF/manifest.xml", kPartCap);
  if (!manifest) return manifest.error();
  if (manifest->has_value())
    if (auto st = check_manifest(**manifest); !st) return st.error();
  // The text is read as it is inflated; a fault of the part found at its
  // end is the import's fault, as if found before reading.
  package::XlsxResult<std::unique_ptr<package::PartStream>> content =
      package::open_part_stream(*package, "content.xml", kPartCap);
  if (!content) return content.error();
  if (!*content) return package::XlsxError::invalid("ODS content.xml is missing");
  package::PartStream& part = **content;
  part.take_bytes_as_stored();
  std::optional<OdsReader> reader(std::in_place);
  package::XlsxStatus read = reader->read(part.arrived(), &part);
  package::XlsxResult<std::optional<std::string>> verdict = part.finish();
  if (!verdict) return verdict.error();
  // When finish() returns a text, the first reading is dropped and that text is read from the
  // start. It needs a fresh reader, since the used one may already have seen a root and would
  // refuse another.
  if (*verdict) {
    reader.emplace();
    read = reader->read(**verdict);
  }
  if (!read) return read.error();
  if (reader->workbook().sheets.empty()) return package::XlsxError::invalid("ODS contains no worksheets");
  return package::ImportResult{std::move(reader->workbook()), reader->notices().take()};
}

}  // namespace imports
