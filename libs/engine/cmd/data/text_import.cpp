/*
 * Imports text or copies a range into a new sheet and turns the result into a table. Text that
 * starts with `[` is read as JSON records and other text as delimited values; both become
 * ImportedCells, while a copied range becomes a JSON grid. Each source is wrapped in an
 * ImportedBlock that knows its size and how to write itself. write_block_to_new_sheet then inserts
 * the sheet, calls the block's writer and adds the table, putting the old document back if the
 * insert or the write fails. Reading ends before the first edit, so unreadable input changes
 * nothing.
 */
#include "engine/cmd/data/text_import.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

#include <nlohmann/json.hpp>

#include "calc/calc_state.h"
#include "core/cell_ref.h"
#include "core/text_memo.h"
#include "docjson/json_records.h"
#include "docjson/record_grid.h"
#include "docjson/text_reader.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/edit/entry_commands.h"
#include "engine/cmd/file/read_job.h"
#include "engine/cmd/format/line_format_commands.h"
#include "engine/cmd/sheet/sheet_commands.h"
#include "engine/cmd/table/table_commands.h"
#include "engine/edit_context.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "import/csv/csv_import.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/sheet_regions.h"
#include "model/style_table.h"
#include "package/xlsx_error.h"

namespace engine {
namespace {

// Counted in code points by cut_to_chars, not in bytes.
constexpr size_t kMaxSheetNameChars = 31;

// The length of the UTF-8 sequence starting at `s[i]`, or 0 when it is not a
// well-formed one.
size_t utf8_sequence_length(std::string_view s, size_t i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // `i` must be inside `s`; callers test that before each call.
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t n = 0;
  // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
  // to 0, which is below 0x80, and is refused.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Comes before the loop so that a sequence cut off at the end of the text is not read past it.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, values past the last code point and surrogate halves are all refused; `cp`
  // then holds no usable character, so callers look at the length first.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The code points with Unicode's White_Space property. The byte-order mark U+FEFF is not among
// them, which is why text_start skips it separately.
bool is_unicode_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

// Where the text proper starts: after a byte-order mark (which a JSON text
// saved by many editors carries) and the white space after it.
size_t text_start(std::string_view bytes) {
  size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    const size_t n = utf8_sequence_length(bytes, i, cp);
    // Malformed bytes end the skipping too, and the reader that follows gets to judge them. For
    // text of white space only, the result equals bytes.size().
    if (n == 0 || !is_unicode_space(cp)) break;
    i += n;
  }
  return i;
}

// Returns at most `max_chars` code points, never splitting one: 40 times "é" cut to 31 gives 62
// bytes. Malformed UTF-8 anywhere, even behind the cut, gives nullopt.
std::optional<std::string> cut_to_chars(std::string_view text, size_t max_chars) {
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < max_chars) {
    char32_t cp = 0;
    const size_t n = utf8_sequence_length(text, i, cp);
    if (n == 0) return std::nullopt;
    i += n;
    ++chars;
  }
  for (size_t k = i; k < text.size();) {  // the rest must be text too
    char32_t cp = 0;
    const size_t n = utf8_sequence_length(text, k, cp);
    if (n == 0) return std::nullopt;
    k += n;
  }
  return std::string(text.substr(0, i));
}

// `byte` is set exactly when `refused` is false, so read_delimited tests `refused` before it reads
// the byte.
struct DelimiterChoice {
  std::optional<uint8_t> byte;
  bool refused = false;
};

// A delimiter of the caller's must be one ASCII character: the low byte of
// "é" or "；" would split the UTF-8 of other characters.
DelimiterChoice delimiter_for(const nlohmann::json& params, std::string_view bytes) {
  // An empty delimiter counts as none given. Of a longer text only the first byte is used, so ";;"
  // means ";".
  if (std::optional<std::string_view> given = params_str(params, "delimiter"); given && !given->empty()) {
    const unsigned char first = static_cast<unsigned char>((*given)[0]);
    if (first >= 0x80) return {std::nullopt, true};
    return {first, false};
  }
  // Only the first line is searched, or the whole text if it has no line break. One tab there
  // selects tab even if commas occur as well.
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  return {uint8_t(line.find('\t') != std::string_view::npos ? '\t' : ','), false};
}

// Texts the reader recognised stay texts: written as input they would turn
// "00123" into 123 and "=cmd|..." into a live formula.
void keep_texts_as_text(nlohmann::json& grid) {
  // Strings get one apostrophe in front, including those that start with one already: "'a" becomes
  // "''a". Numbers, booleans and nulls stay as they are.
  for (nlohmann::json& row : grid)
    for (nlohmann::json& value : row)
      if (value.is_string()) value = "'" + value.get_ref<const std::string&>();
}

// Imported cells from A1, and the styles they refer to.
struct ImportedCells {
  // Style numbers in these cells index the `styles` vector beside them, not the workbook's table,
  // and must be translated before the cells join a workbook. `extent` starts at A1 and includes
  // both ends.
  model::CellStore cells;
  std::vector<model::Style> styles;
  core::RangeRef extent;
};

// Delimited text as the reader gives it, moved so the used range starts at A1.
Outcome<ImportedCells> read_delimited(const nlohmann::json& params, std::string_view bytes,
                                      core::DateSystem date_system) {
  // Settled before parsing, so a refused delimiter costs no work.
  const DelimiterChoice delimiter = delimiter_for(params, bytes);
  if (delimiter.refused)
    return invalid_params_error("data.getData", "the delimiter must be one ASCII character");
  imports::CsvOptions options;
  // Dates must be read in the target workbook's date system, because their serial numbers differ
  // between the two.
  options.date_system = core::is_1904(date_system) ? 1 : 0;
  options.recognise_values = 1;
  options.delimiter = *delimiter.byte;
  options.quote = '"';
  auto imported = imports::import_csv(bytes, options);
  if (!imported) return failed_error(package::xlsx_error_text(imported.error()));
  const model::Workbook& book = imported.value().workbook;
  const model::Sheet* sheet = book.sheets.empty() ? nullptr : model::sheet_at(book, 0);
  const std::optional<core::RangeRef> used = sheet ? model::used_range(*sheet) : std::nullopt;
  // Text that yields no used cell is an error here, so later steps can count on an extent of at
  // least one cell.
  if (!used) return failed_error("The file is empty.");
  ImportedCells out{sheet->cells, book.styles->styles, *used};
  // Drops empty leading rows, then columns. A used range of C3:E10 moves up 2 and left 2, and its
  // extent becomes A1:C8.
  if (used->start.row > 0) model::shift_rows_from(out.cells, used->start.row, -int64_t(used->start.row));
  if (used->start.col > 0) model::shift_columns_from(out.cells, used->start.col, -int64_t(used->start.col));
  out.extent = {{0, 0}, {used->end.row - used->start.row, used->end.col - used->start.col}};
  return out;
}

// The cells range.setValues writes for a JSON array of records (the header
// row of member names, then a row per record), built as the text is read
// and stored band by band.
class RecordCells final : public docjson::RecordVisitor {
 public:
  // The flag stays the same for the object's life, since cells kept in `typed_` were made with it.
  explicit RecordCells(bool date1904) : date1904_(date1904) {}

  void value(uint32_t row, uint32_t col, const docjson::RecordValue& v) override {
    // Members beyond the last sheet column are dropped; finish cuts the header at the same column,
    // so the two agree.
    if (col > core::kLastCol) return;
    std::optional<model::Cell> cell;
    // A kind without a case, or an empty text, leaves `cell` unset and the place blank.
    switch (v.kind) {
      case docjson::RecordValue::Kind::Bool:
        cell = model::Cell{core::Value::boolean(v.flag), nullptr, 0};
        break;
      case docjson::RecordValue::Kind::Number:  // no negative zero in a cell
        // -0.0 compares equal to 0, so the test replaces it with plain zero and leaves other
        // numbers alone.
        cell = model::Cell{core::Value::number(v.number == 0 ? 0 : v.number), nullptr, 0};
        break;
      case docjson::RecordValue::Kind::Text:
        cell = text_cell(v.text);
        break;
    }
    if (!cell) return;
    pending_.push_back(model::TakenCell{row, col, std::move(*cell)});
    // Holds at most kBatch cells outside the store, so a large file does not pile up as a second
    // full copy.
    if (pending_.size() >= kBatch) flush();
  }

  // Called once, after the reader is done: the header names are complete only then, and the cells
  // and styles are moved out.
  ImportedCells finish(const docjson::RecordsRead& read) {
    // The records go in first. Header cells belong to row 0, so appending them behind later rows
    // in the same batch would break the order that the merge relies on.
    flush();
    for (size_t col = 0; col < read.header.size() && col <= core::kLastCol; ++col)
      if (std::optional<model::Cell> cell = text_cell(read.header[col]))
        pending_.push_back(model::TakenCell{0, uint32_t(col), std::move(*cell)});
    flush();
    // At least one column, even for records without members. Three records with two members give
    // the extent A1:B4: the header row and three more.
    const uint32_t width = uint32_t(std::clamp<size_t>(read.header.size(), 1, core::kMaxCols));
    return ImportedCells{
        std::move(cells_), std::move(styles_.styles), {{0, 0}, {uint32_t(read.records), width - 1}}};
  }

 private:
  static constexpr size_t kBatch = 1 << 16;

  // A string as cell entry takes it, except that it never becomes a formula:
  // records are data, and "=cmd|..." or "-A1" from a file must not run.
  std::optional<model::Cell> text_cell(std::string_view input) {
    // An empty string makes no cell at all.
    if (input.empty()) return std::nullopt;
    // The text alone decides the cell, as the date system and style table are the object's own, so
    // repeated strings can share one result from the memo.
    return typed_.get(input, [&](std::string_view text) {
      // The leading apostrophe makes cell entry keep the input as text.
      if (is_formula_input(text)) return typed_input_cell("'" + std::string(text), 0, styles_, date1904_);
      return typed_input_cell(text, 0, styles_, date1904_);
    });
  }

  void flush() {
    // The batch must be in row and column order; the records' cells are passed on in the order the
    // reader gives them.
    if (!pending_.empty()) model::cell_store_merge_sorted(cells_, pending_);
    pending_.clear();
  }

  // The style numbers in `cells_`, `pending_` and `typed_` all refer to `styles_`, so these
  // members belong together and leave through finish.
  bool date1904_;
  model::StyleTable styles_ = model::style_table_default();
  model::CellStore cells_;
  std::vector<model::TakenCell> pending_;
  core::TextMemo<model::Cell> typed_;
};

// The visitor fills up while the text is parsed. On an error it is simply dropped with its cells,
// as nothing has reached the workbook yet.
Outcome<ImportedCells> read_json_records(std::string_view text, bool date1904) {
  RecordCells cells(date1904);
  auto read = docjson::read_json_records(text, cells);
  if (auto* error = std::get_if<docjson::RecordsError>(&read)) {
    // Gives the same message as write_block_to_new_sheet does for a row count out of bounds.
    if (error->too_many) return failed_error("Nothing to import.");
    // With an offset, the message is built from the text and the place in it; otherwise the
    // reader's message stands alone.
    if (error->offset)
      return invalid_params_error_owned("data.getData",
                                        docjson::read_error_text(text, {error->message, *error->offset}));
    return invalid_params_error_owned("data.getData", error->message);
  }
  return cells.finish(std::get<docjson::RecordsRead>(read));
}

// Puts the imported cells on the (new, empty) sheet as they are: the bands
// are shared, not rebuilt cell by cell. A cell keeps its number format and
// wrapping, on the workbook's default style; a text of several lines wraps,
// as typed, and its row is fitted to it.
Outcome<nlohmann::json> place_imported_cells(EditContext& ctx, size_t sheet_index, ImportedCells& imported) {
  auto sheet_or = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet_or) return std::move(sheet_or).error();
  model::Sheet& sheet = *sheet_or.value();
  // Replaces the sheet's whole store and empties `imported.cells`, so this runs once per import.
  // The styles and extent stay behind and are used below.
  sheet.cells = std::move(imported.cells);
  // One slot for each imported style, filled at first use, so a style shared by thousands of cells
  // is translated once and unused ones add nothing to the workbook.
  std::vector<std::optional<uint32_t>> mapped(imported.styles.size());
  auto target_style = [&](uint32_t style) -> uint32_t {
    // A style number without an entry falls back to the default style 0.
    if (style >= mapped.size()) return 0;
    if (!mapped[style]) {
      const model::Style& own = imported.styles[style];
      // Starts from style 0 and adds only number format and wrapping; other attributes of the
      // imported style are not carried over.
      uint32_t target = 0;
      if (own.num_fmt.view() != "General")
        target = style_with_number_format_text(ctx.workbook.styles.mut(), target, own.num_fmt.view());
      if (own.align.wrap) target = style_with_wrap_text(ctx.workbook.styles.mut(), target);
      mapped[style] = target;
    }
    return *mapped[style];
  };
  // The walk only collects changes. They are applied after it, so that the cursor does not run
  // over a store being modified.
  std::vector<std::pair<core::CellRef, uint32_t>> restyled;
  std::vector<core::CellRef> negative_zeros;
  for (model::CellCursor c(sheet.cells, imported.extent); !c.done(); c.advance()) {
    // Style 0 means the default on both sides and needs no translation.
    uint32_t style = c.style() == 0 ? 0 : target_style(c.style());
    const core::Value& value = c.value();
    if (value.is_text() && value.as_text().find('\n') != std::string_view::npos)
      style = style_with_wrap_text(ctx.workbook.styles.mut(), style);
    // A row with several wrapped cells is queued once. Comparing with the last queued row is
    // enough because the cursor goes row by row.
    if (style != 0 && model::style_at(*ctx.workbook.styles, style).align.wrap &&
        (ctx.rows_to_refit.empty() || ctx.rows_to_refit.back().row != c.row()))
      ctx.refit_row(sheet_index, c.row());
    // Compares the old number with the translated one, so cells whose number happens to match need
    // no write.
    if (style != c.style()) restyled.push_back({{c.row(), c.col()}, style});
    // -0.0 equals 0 in a comparison, so only the sign bit tells them apart.
    if (value.is_number() && value.as_number() == 0 && std::signbit(value.as_number()))
      negative_zeros.push_back({c.row(), c.col()});
  }
  for (const auto& [at, style] : restyled)
    if (model::CellMut cell = model::cell_mut(sheet.cells, at.row, at.col)) cell.style() = style;
  for (const core::CellRef& at : negative_zeros)  // no negative zero in a cell
    if (model::CellMut cell = model::cell_mut(sheet.cells, at.row, at.col))
      cell.value() = core::Value::number(0);
  // A whole sheet of new cells: the index is rebuilt once rather than fed
  // each cell.
  ctx.structure_changed = true;
  return nlohmann::json{{"cells", sheet.cells.len()}};
}

// Puts back the document as it was before the import began.
struct DocumentRestore {
  // The document is found again by id, since a pointer or position taken before the commands ran
  // might no longer fit.
  uint64_t id;
  // Keeping the pointer restores the content only as long as edits leave the workbook it points to
  // unchanged.
  WorkbookPtr workbook;
  Selection selection;
  std::vector<Selection> sheet_selections;

  void apply(Engine& engine) const {
    for (Document& doc : engine.documents) {
      if (doc.id != id) continue;
      doc.workbook = workbook;
      doc.selection = selection;
      doc.sheet_selections = sheet_selections;
      // The index is not part of the snapshot and would still describe the failed import, so it is
      // rebuilt from the restored workbook.
      calc::rebuild_dependency_index(doc.calc, *doc.workbook);
    }
  }
};

// Writes the imported cells into the new sheet; its rows and columns from A1.
struct ImportedBlock {
  // Size in lines, header included. It is known before writing, so a block that cannot fit is
  // refused before a sheet is added.
  size_t rows = 0;
  size_t width = 1;
  // Call at most once: both writers move their data out when they run.
  std::function<CommandResult(Engine&, size_t sheet_index)> write;
};

// Sizes are taken before the grid moves into the writer. The width is that of the longest row, at
// least 1 and at most the sheet's columns.
ImportedBlock json_grid_block(nlohmann::json grid) {
  ImportedBlock block;
  block.rows = grid.size();
  for (const nlohmann::json& row : grid)
    block.width = std::max(block.width, row.is_array() ? row.size() : size_t(1));
  block.width = std::min<size_t>(block.width, core::kMaxCols);
  // Ignores the sheet index: the command writes at A1 of the active sheet, which must therefore be
  // the new one.
  block.write = [grid = std::move(grid)](Engine& engine, size_t) mutable {
    return engine_execute(engine, commands::kRangeSetValues.id,
                          nlohmann::json{{"range", "A1"}, {"values", std::move(grid)}});
  };
  return block;
}

// The extent holds last indexes, so one is added for counts: A1:C8 has end row 7 and gives 8 rows.
// These are read before `cells` is moved away.
ImportedBlock cells_block(ImportedCells cells) {
  ImportedBlock block;
  block.rows = size_t(cells.extent.end.row) + 1;
  block.width = size_t(cells.extent.end.col) + 1;
  block.write = [cells = std::move(cells)](Engine& engine, size_t sheet_index) mutable -> CommandResult {
    auto placed =
        run_edit(engine, [&](EditContext& ctx) { return place_imported_cells(ctx, sheet_index, cells); });
    if (!placed) return std::move(placed).error();
    return std::move(placed).value();
  };
  return block;
}

// Insert, write, table, column widths, in that order, since the table and widths need the cells in
// place. Failure of either of the first two restores the snapshot; the results of the last two are
// discarded, so the import still succeeds without them.
CommandResult write_block_to_new_sheet(Engine& engine, ImportedBlock block, std::optional<std::string> name) {
  const size_t rows = block.rows;
  if (rows == 0 || rows > core::kMaxRows) return failed_error("Nothing to import.");
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  // Taken before the first command runs, so it holds neither the new sheet nor its selection.
  const DocumentRestore restore{doc.value()->id, doc.value()->workbook, doc.value()->selection,
                                doc.value()->sheet_selections};

  CommandResult inserted =
      engine_execute(engine, commands::kHomeInsertSheet.id,
                     nlohmann::json{{"name", name ? nlohmann::json(*name) : nlohmann::json(nullptr)}});
  // If the named insert fails, a second one without a name is tried, so a refused name costs the
  // name and not the import.
  if (!inserted) inserted = engine_execute(engine, commands::kHomeInsertSheet.id, nlohmann::json::object());
  if (!inserted) {
    restore.apply(engine);
    return inserted;
  }
  const size_t width = block.width;
  // Looked up afresh, because a command has run since `doc` was fetched. The new sheet is taken to
  // be the active one.
  const Document* now = active_document_or_null(engine);
  CommandResult written = now ? block.write(engine, now->workbook->active_sheet) : no_workbook_error();
  if (!written) {
    // Half an import is worse than none: the new sheet goes again.
    restore.apply(engine);
    return written;
  }
  // Both sizes are at least 1, so the subtractions cannot wrap. With 4 rows and width 2 the table
  // is A1:B4 and the fitted columns are A:B.
  const std::string last_col = core::column_letters(uint32_t(width - 1));
  const core::RangeRef table{{0, 0}, {uint32_t(rows - 1), uint32_t(width - 1)}};
  const std::string table_range = rows == 1 && width == 1 ? std::string("A1") : core::range_ref_text(table);
  (void)engine_execute(engine, commands::kInsertTable.id,
                       nlohmann::json{{"range", table_range}, {"header", true}});
  (void)engine_execute(engine, commands::kHomeAutofitColumnWidth.id,
                       nlohmann::json{{"cols", "A:" + last_col}});

  // Taken from the insert's answer rather than from `name`, so the caller learns the name really
  // given; null if the answer has none.
  nlohmann::json sheet = nullptr;
  if (inserted.value().is_object())
    if (auto it = inserted.value().find("name"); it != inserted.value().end()) sheet = *it;
  return nlohmann::json{{"sheet", std::move(sheet)}, {"rows", rows}, {"cols", width}};
}

}  // namespace

// Uses the last path part without its last extension: "/a/report.v2.csv" gives "report.v2". A dot
// in front is no extension, so ".csv" stays whole. A path without a file name, or one that is not
// valid UTF-8 there, gives nullopt.
std::optional<std::string> import_sheet_name_from_path(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file.empty() || file == "." || file == ".." || file == "/") return std::nullopt;
  std::string_view stem = file;
  if (const size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0)
    stem = file.substr(0, dot);
  return cut_to_chars(stem, kMaxSheetNameChars);
}

// With neither `text` nor `path` it only asks for the open dialog. If both are given, the content
// comes from `text` and no file is read, but the path can still name the sheet.
CommandResult cmd_import_text_to_sheet(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> text = params_str(params, "text");
  const std::optional<std::string_view> path = params_str(params, "path");
  if (!text && !path) {
    UiEffect effect;
    effect.kind = UiEffect::Kind::OpenDialog;
    effect.dialog = "open";
    effect.params = nlohmann::json::object();
    engine.ui_effects.push_back(std::move(effect));
    return nlohmann::json();
  }
  std::string file_bytes;
  if (!text) {
    Outcome<std::string> read = read_command_file(engine, *path);
    if (!read) return std::move(read).error();
    file_bytes = std::move(read).value();
  }
  // A view into `params` or `file_bytes`; both outlive the parsing below, where the bytes are
  // used.
  const std::string_view bytes = text ? *text : std::string_view(file_bytes);

  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const core::DateSystem date_system = doc.value()->workbook->date_system;
  // Used only to find the first real character. The JSON reader gets the text with just the
  // byte-order mark cut, so its error offsets still count leading white space.
  const size_t start = text_start(bytes);
  // The first character alone decides, whatever the file's extension. Text starting with `[` that
  // fails as JSON is reported as an error and not tried again as delimited text.
  Outcome<ImportedCells> cells =
      start < bytes.size() && bytes[start] == '['
          ? read_json_records(bytes.substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0),
                              core::is_1904(date_system))
          : read_delimited(params, bytes, date_system);
  if (!cells) return std::move(cells).error();
  ImportedBlock block = cells_block(std::move(cells).value());

  // An explicit `sheet` comes first, then the file name. For plain text without either, the insert
  // gets a null name.
  std::optional<std::string> name;
  if (std::optional<std::string_view> given = params_str(params, "sheet"))
    name = std::string(*given);
  else if (path)
    name = import_sheet_name_from_path(*path);
  return write_block_to_new_sheet(engine, std::move(block), std::move(name));
}

CommandResult cmd_from_table_range(Engine& engine, const nlohmann::json& params) {
  Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& book = *doc.value()->workbook;
  const model::Sheet* sheet = model::sheet_at(book, book.active_sheet);
  if (!sheet) return no_workbook_error();
  // Only the first range is copied, and A1 stands in when there is none.
  core::RangeRef range = ranges.value().empty() ? core::RangeRef{{0, 0}, {0, 0}} : ranges.value().front();
  // A single cell stands for the block of data around it; a larger range is taken exactly as
  // given.
  if (range.start == range.end) range = model::current_region(*sheet, range.start.row, range.start.col);
  // The values themselves, not their display texts: shown texts would lose
  // digits, leading zeros and the difference between "1" and 1.
  nlohmann::json grid = docjson::sheet_value_grid(*sheet, range);
  // Must precede the write, because range.setValues takes strings as typed input.
  keep_texts_as_text(grid);
  // "Sheet1" proposes "Sheet1 (2)"; if the insert refuses it, the sheet is added without a given
  // name.
  const std::optional<std::string> name = cut_to_chars(sheet->name + " (2)", kMaxSheetNameChars);
  return write_block_to_new_sheet(engine, json_grid_block(std::move(grid)), name);
}

namespace commands {

constexpr ParamDef kDataFromTableRangeParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
};
// The answer holds the new sheet's name and its row and column counts, not the source range.
const CommandDef kDataFromTableRange = {
    .id = "data.fromTableRange",
    .label = "From Table/Range",
    .ribbon = {"Data", "Get & Transform Data"},
    .doc = R"~({range?} → copies the table/range to a new sheet as a table)~",
    .params = kDataFromTableRangeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_from_table_range,
};

constexpr ParamDef kDataFromTextCsvParams[] = {
    {.name = "path", .type = ParamType::TextOnly, .required = true},
    {.name = "delimiter", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::TextOnly},
    {.name = "text", .type = ParamType::TextOnly},
};
// Shares its handler with data.getData, so JSON records are accepted here as well.
const CommandDef kDataFromTextCsv = {
    .id = "data.fromTextCsv",
    .label = "From Text/CSV",
    .ribbon = {"Data", "Get & Transform Data"},
    .doc =
        R"~({path | text, delimiter?: ",", sheet?: new sheet name} → imports into a new sheet as a table)~",
    .params = kDataFromTextCsvParams,
    .journal = true,
    .undo = true,
    .handler = cmd_import_text_to_sheet,
};

// Differs from data.fromTextCsv in id, label and doc text only, so a change to the shared
// parameters or handler affects both.
const CommandDef kDataGetData = {
    .id = "data.getData",
    .label = "Get Data",
    .ribbon = {"Data", "Get & Transform Data"},
    .doc = R"~({path | text} (CSV/TSV/JSON array of objects) → new sheet table)~",
    .params = kDataFromTextCsvParams,
    .journal = true,
    .undo = true,
    .handler = cmd_import_text_to_sheet,
};

}  // namespace commands

}  // namespace engine
