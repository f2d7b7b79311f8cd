#pragma once

// Workbook: the document: its sheets, defined names, styles, theme,
// calculation settings, properties and protection.
//
// A published workbook is never changed: an edit copies it and changes the
// copy. The copy shares every sheet and every workbook-level table (names,
// styles, theme, lists, macro bytes) through reference counts, so it costs
// in proportion to the number of sheets, not their content; a sheet or table
// is cloned only on its first write (make_sheet_mut, Cow::mut).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_serial.h"
#include "formula/expr.h"
#include "model/cell_key.h"
#include "model/cow.h"
#include "model/passthrough.h"
#include "model/protection.h"
#include "model/sheet.h"
#include "model/style.h"
#include "model/style_table.h"
#include "model/theme.h"

namespace model {

enum class CalcMode : uint8_t { Automatic, AutomaticExceptTables, Manual };

struct CalcSettings {
  CalcMode mode = CalcMode::Automatic;
  bool iterative = false;  // iterate circular references
  uint32_t max_iterations = 100;
  double max_change = 0.001;
  bool precision_as_displayed = false;
  friend bool operator==(const CalcSettings&, const CalcSettings&) = default;
};

// Stores n within 1..32767.
void set_max_iterations(CalcSettings& calc, uint32_t n);

struct DefinedName {
  std::string name;             // as the user wrote it
  std::optional<size_t> scope;  // none: workbook-wide; else local to that sheet
  std::string formula;          // the formula or constant, as text
  std::string comment;
  bool hidden = false;
  friend bool operator==(const DefinedName&, const DefinedName&) = default;
};

struct DocProps {
  std::string title;
  std::string subject;
  std::string author;
  std::string company;
  std::string keywords;
  std::string description;
  friend bool operator==(const DocProps&, const DocProps&) = default;
};

// Where a workbook was read from. The flag is the XLSX writer's to interpret.
struct SourceLocation {
  std::string path;
  bool flag = false;
  friend bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

using NamedCellStyle = std::pair<std::string, Style>;
using SheetSlot = Cow<Sheet>;

struct Workbook {
  std::vector<SheetSlot> sheets;
  Cow<std::vector<DefinedName>> names = Cow<std::vector<DefinedName>>::make();
  Cow<StyleTable> styles = Cow<StyleTable>(style_table_default());
  Cow<Theme> theme = Cow<Theme>(theme_default());
  core::DateSystem date_system = core::DateSystem::D1900;
  CalcSettings calc;
  size_t active_sheet = 0;
  DocProps props;
  bool protected_structure = false;
  std::optional<PasswordHash> structure_password;
  Cow<std::vector<std::vector<std::string>>> custom_lists =
      Cow<std::vector<std::vector<std::string>>>::make();
  Cow<std::vector<NamedCellStyle>> cell_styles = Cow<std::vector<NamedCellStyle>>::make();
  std::shared_ptr<const std::vector<uint8_t>> vba_project;  // null: none
  std::optional<uint8_t> csv_delimiter;

  // ---- Runtime only: never stored in the native document ----
  PassthroughPtr passthrough;
  // The sheet renames made since the file was read, in order, for the
  // content kept unread (KeptSheetRename).
  std::vector<KeptSheetRename> kept_sheet_renames;
  std::optional<SourceLocation> source_path;
  // Cells a reader marks for the first calculation; taken by that calculation.
  std::shared_ptr<const std::vector<CellKey>> load_dirty_cells;
};

// One sheet "Sheet1", the default styles and theme, everything else default.
Workbook new_workbook_model();

// ---- Sheets -------------------------------------------------------------------
// The sheet of the slot, made private to it: in place when the slot is its
// only holder, else a clone (cells and maps still shared) that the slot then
// holds. Every write to a sheet goes through here.
inline Sheet& make_sheet_mut(SheetSlot& slot) { return slot.mut(); }
// Null when the index is out of range.
Sheet* sheet_mut(Workbook& wb, size_t index);
const Sheet* sheet_at(const Workbook& wb, size_t index);

// Name lookups compare ASCII letters case-insensitively, other bytes exactly.
std::optional<size_t> sheet_index_by_name(const Workbook& wb, std::string_view name);
std::string unique_sheet_name(const Workbook& wb);
// None when the name is one a sheet may have, whatever other sheets are
// called, else the message.
std::optional<std::string> sheet_name_form_problem(std::string_view name);
// None when acceptable, else the message. With a self index, a duplicate at
// exactly that index is allowed (renaming a sheet to a new letter case).
std::optional<std::string> validate_sheet_name(const Workbook& wb, std::string_view name,
                                               std::optional<size_t> self_index);

// The name local to the sheet, else the workbook-wide one.
const DefinedName* find_defined_name(const Workbook& wb, std::string_view name, size_t sheet_index);

struct TableLocation {
  size_t sheet;
  size_t table;
  friend bool operator==(const TableLocation&, const TableLocation&) = default;
};
std::optional<TableLocation> find_table_by_name(const Workbook& wb, std::string_view name);

// One more than the largest id of any chart, image, shape, table or slicer.
uint32_t next_object_id(const Workbook& wb);

// ---- LAMBDA-defined names -------------------------------------------------------
bool is_lambda_definition(const DefinedName& name);
std::vector<std::string> lambda_name_list(const Workbook& wb);
// The tree with every call of a LAMBDA-defined name spelled as the name is
// defined; other nodes unchanged.
formula::Expr canonicalize_lambda_calls(const Workbook& wb, formula::Expr expr);
formula::Expr canonicalize_lambda_calls(const std::vector<std::string>& lambda_names, formula::Expr expr);

struct RespelledFormula {
  uint32_t row;
  uint32_t col;
  FormulaPtr formula;  // keeps the old formula's array area
};
// The cell's formula with LAMBDA calls respelled; none when the cell has no
// formula, its text does not parse, or nothing changes.
std::optional<RespelledFormula> canonicalize_cell_lambda_calls(const std::vector<std::string>& lambda_names,
                                                               uint32_t row, uint32_t col,
                                                               const Formula* formula);

}  // namespace model
