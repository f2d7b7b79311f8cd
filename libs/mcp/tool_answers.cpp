/*
 * Keeps tool answers within a byte limit by cutting lists that can be continued and by wording
 * advice for answers that cannot be cut. A sheet read keeps its leading rows and gains a `next`
 * member with the arguments for the rest; an inspection keeps its leading names and a count of
 * those left out. Sizes are measured on the output of answer_text, so that function has to match
 * the text that is really sent. Values of an unexpected shape are returned as they came.
 */
#include "mcp/tool_answers.h"

#include <fmt/format.h>

#include <optional>

#include "core/cell_ref.h"
#include "formula/printer.h"

namespace mcp {
namespace {

using Json = nlohmann::json;

// Room for an answer's members beside its list, `next` and `note` included.
constexpr size_t kFrameBytes = 1024;

// Rows count from 0 and both corners are included, so rows 2 to 11 are written as 3 to 12. A block
// of one cell is written as that cell alone, such as B3.
std::string block_text(uint32_t row1, uint32_t col1, uint32_t row2, uint32_t col2) {
  return core::range_ref_text(core::range_from_corners(row1, col1, row2, col2));
}

// How to read a cell too big for one answer: a formula answers its text in
// parts. A character takes at most six bytes in an answer (an escaped
// control character).
std::string text_in_parts_advice(std::string_view cell, size_t room) {
  // Dividing by the worst case of six bytes makes each part fit whatever its characters are: a
  // room of 1968 bytes gives 328.
  return fmt::format("read its text a part at a time with evaluate_formula, such as =MID({},1,{})", cell,
                     room / 6);
}

// The advice for a row with a cell too big to answer even alone: no read of
// fewer columns would help, but a formula can answer its text in parts.
std::optional<std::string> one_cell_advice(const Json& row, const core::RangeRef& area,
                                           const std::string& sheet, size_t limit, size_t frame) {
  // What one cell may take once the frame is set aside. The subtraction is unsigned, so `limit`
  // has to be larger than `frame`.
  const size_t room = limit - frame;
  if (!row.is_array()) return std::nullopt;
  for (size_t i = 0; i < row.size(); ++i) {
    const size_t bytes = answer_text(row[i]).size();
    // The first cell that is too big is the one reported. If none is, the row is too long only as
    // a whole, and the caller suggests fewer columns instead.
    if (bytes <= room) continue;
    const std::string cell = core::cell_ref_text({area.start.row, area.start.col + uint32_t(i)});
    // The reference must work inside a formula, so a sheet name is quoted where needed, as in 'My
    // data'!C3. Without a sheet name the bare cell is used.
    const std::string prefix = sheet.empty() ? std::string() : formula::quote_sheet_name(sheet) + "!";
    return fmt::format(
        "cell {} alone holds {} bytes, more than one answer may hold ({}); no narrower "
        "read_range can answer it: {}",
        cell, bytes, limit, text_in_parts_advice(prefix + cell, room));
  }
  return std::nullopt;
}

}  // namespace

std::string answer_text(const Json& answer) {
  // Compact, with non-ASCII characters left as they are. Invalid UTF-8 is written as the
  // replacement character; the default handler would throw on such a cell.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

core::Result<Json> fit_read_answer(Json read, const Json& asked, size_t limit,
                                   std::optional<uint32_t> last_row_asked) {
  if (!read.is_object()) return read;
  auto values = read.find("values");
  auto range = read.find("range");
  if (values == read.end() || !values->is_array() || range == read.end() || !range->is_string()) return read;
  const std::optional<core::RangeRef> block = core::parse_range_ref(range->get_ref<const std::string&>());
  // The cut turns a count of rows into a new range, which is right only if the range and `values`
  // agree on the number of rows.
  if (!block || block->rows() != values->size()) return read;
  const std::string sheet = read.value("sheet", std::string());

  // The sheet name is counted twice because it appears in the answer and again in `next`. For
  // `Data` the frame is 1024 + 8 = 1032.
  const size_t frame = kFrameBytes + 2 * sheet.size();
  size_t used = frame;
  size_t fitting = 0;
  size_t first_row_bytes = 0;
  for (const Json& row : *values) {
    // The extra byte is the comma after the row.
    const size_t bytes = answer_text(row).size() + 1;
    if (fitting == 0) first_row_bytes = bytes;
    // Stops at the first row that does not fit, even if a later one would, so that the rows kept
    // are one unbroken block.
    if (used + bytes > limit) break;
    used += bytes;
    ++fitting;
  }
  core::RangeRef area = *block;
  // The read may end before the last row asked for. Rows 3 to 12 read with 19 as the last row,
  // counted from 0, make 19 - 2 + 1 = 18 in total, so the answer gets a `next` even when all ten
  // rows fit.
  const size_t total_rows = last_row_asked && *last_row_asked > area.end.row
                                ? size_t(*last_row_asked - area.start.row) + 1
                                : values->size();
  if (fitting == total_rows) return read;
  area.end.row = area.start.row + uint32_t(total_rows - 1);
  if (fitting == 0) {
    // Tried first, because fewer columns are no help when a single cell is over the room.
    if (std::optional<std::string> advice = one_cell_advice((*values)[0], area, sheet, limit, frame))
      return core::fail(std::move(*advice));
    // Half the number of columns that would fit at the row's average width, and at least one.
    // Three columns in 3010 bytes with a room of 1976 give 5928 / 3010 / 2 = 0, raised to 1.
    const uint64_t cols = std::max<uint64_t>(1, area.cols() * (limit - frame) / first_row_bytes / 2);
    return core::fail(fmt::format(
        "row {} of {} alone holds {} bytes, more than one answer may hold ({}); read fewer columns at a "
        "time, such as {}",
        area.start.row + 1, core::range_ref_text(area), first_row_bytes, limit,
        block_text(area.start.row, area.start.col, area.end.row,
                   uint32_t(std::min<uint64_t>(area.end.col, area.start.col + cols - 1)))));
  }
  // At least one row fits here, so the subtraction cannot wrap. With a start of 2 and nine rows
  // this is 10, written as row 11, and `next` starts at row 12.
  const uint32_t last_row = area.start.row + uint32_t(fitting) - 1;
  values->erase(values->begin() + std::ptrdiff_t(fitting), values->end());
  read["range"] = block_text(area.start.row, area.start.col, last_row, area.end.col);
  Json next = Json::object();
  // Only these two flags are carried over. Range and sheet come from the read, so the next call
  // continues on the same sheet even if the caller named none.
  for (const char* flag : {"formulas", "formatted"})
    if (auto given = asked.find(flag); given != asked.end()) next[flag] = *given;
  next["range"] = block_text(last_row + 1, area.start.col, area.end.row, area.end.col);
  if (!sheet.empty()) next["sheet"] = sheet;
  read["next"] = std::move(next);
  read["note"] = fmt::format(
      "the first {} of {} rows: one answer holds at most {} bytes; call read_range with `next` as its "
      "arguments for the rest",
      fitting, total_rows, limit);
  return read;
}

Json fit_inspect_answer(Json inspected, size_t limit) {
  if (!inspected.is_object()) return inspected;
  auto names = inspected.find("names");
  if (names == inspected.end() || !names->is_array() || names->empty()) return inspected;
  const size_t whole = answer_text(inspected).size();
  if (whole <= limit) return inspected;
  // The size of everything except the names, plus room for the two members added below. If that
  // alone passes the limit, no name is kept and the answer may still be too big.
  size_t used = whole - answer_text(*names).size() + kFrameBytes;
  size_t fitting = 0;
  for (const Json& name : *names) {
    const size_t bytes = answer_text(name).size() + 1;
    if (used + bytes > limit) break;
    used += bytes;
    ++fitting;
  }
  // Taken before the erase, since both the count left out and the note need the full number.
  const size_t total = names->size();
  names->erase(names->begin() + std::ptrdiff_t(fitting), names->end());
  inspected["namesLeftOut"] = total - fitting;
  inspected["note"] = fmt::format(
      "the first {} of {} defined names: one answer holds at most {} bytes; evaluate_formula gives the "
      "value of any name",
      fitting, total, limit);
  return inspected;
}

std::string oversized_answer_text(std::string_view tool, size_t bytes, size_t limit, const Json& arguments) {
  // One cell is the least get_cell can ask for.
  if (auto cell = arguments.find("cell");
      tool == "get_cell" && cell != arguments.end() && cell->is_string() && limit > kFrameBytes)
    return fmt::format("the answer holds {} bytes, more than one answer may hold ({}); {}", bytes, limit,
                       text_in_parts_advice(cell->get_ref<const std::string&>(), limit - kFrameBytes));
  // Used for a tool without a hint of its own. It says that the call ran, so that a caller does
  // not simply repeat a change that has already been made.
  std::string_view hint = "the call ran; ask for less at a time";
  if (tool == "list_commands")
    hint = "narrow it with `search`";
  else if (tool == "list_functions")
    hint = "narrow it with `search` or `category`";
  else if (tool == "read_range")
    hint = "read a smaller `range`";
  else if (tool == "inspect_workbook")
    hint = "read the sheets with read_range and get_cell instead";
  else if (tool == "execute_command")
    hint =
        "the command ran; give it a smaller `range` or search, or read cells with read_range, which answers "
        "in parts";
  return fmt::format("the answer holds {} bytes, more than one answer may hold ({}); {}", bytes, limit, hint);
}

}  // namespace mcp
