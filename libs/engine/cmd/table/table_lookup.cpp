/*
 * Turns a command's parameters into the position of one table, and decides whether a text has the
 * form of a table name. The lookup answers with sheet and table indices rather than pointers, so a
 * caller can reach the same table through the workbook that its edit hands it. The name test walks
 * the text one decoded character at a time and stops at the first that breaks a rule.
 */
#include "engine/cmd/table/table_lookup.h"

#include <unicode/uchar.h>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "formula/char_class.h"
#include "model/table.h"
#include "model/workbook.h"

namespace engine {

namespace {

// ASCII letters lie below the floor and fail here, so callers pair this with is_ascii_letter.
bool is_alphabetic_above_latin1_signs(char32_t cp) { return cp >= 0xAA && u_isUAlphabetic(UChar32(cp)); }

// Superscript two, U+00B2, is itself an "other number" and passes; ASCII digits need
// is_ascii_digit.
bool is_number_above_superscripts(char32_t cp) {
  if (cp < 0xB2) return false;
  const int8_t type = u_charType(UChar32(cp));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_ascii_letter(char32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }
bool is_ascii_digit(char32_t cp) { return cp >= '0' && cp <= '9'; }

}  // namespace

Outcome<TableTarget> find_table_param(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  if (const std::optional<std::string_view> name = params_str(params, "table")) {
    if (const std::optional<model::TableLocation> found = model::find_table_by_name(wb, *name))
      return TableTarget{found->sheet, found->table};
    return invalid_params_error_owned("table", "no table named `" + std::string(*name) + "`");
  }
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  if (!sheet) return no_workbook_error();
  const core::CellRef active = doc->selection.active;
  for (size_t i = 0; i < sheet->tables.size(); ++i)
    if (sheet->tables[i].range.contains(active)) return TableTarget{wb.active_sheet, i};
  return unavailable_error("table", "select a cell in a table");
}

bool table_name_check(std::string_view name) {
  if (name.empty()) return false;
  // `AB12` is an address to its very end and is refused, while `AB12_x` has text beyond it and
  // goes on to the character test.
  if (const auto address = core::parse_cell_ref_prefix(name); address && address->rest.empty()) return false;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    const formula::DecodedChar d = formula::decode_utf8(name, i);
    const char32_t cp = d.cp;
    bool ok;
    if (first) {
      ok = is_ascii_letter(cp) || cp == '_' || cp == '\\' || is_alphabetic_above_latin1_signs(cp);
    } else {
      ok = is_ascii_letter(cp) || is_ascii_digit(cp) || cp == '.' || cp == '_' ||
           is_alphabetic_above_latin1_signs(cp) || is_number_above_superscripts(cp);
    }
    // Malformed UTF-8 decodes as U+FFFD, which no rule admits.
    if (!ok || (cp == 0xFFFD && d.len == 1 && uint8_t(name[i]) >= 0x80)) return false;
    first = false;
    // The index counts bytes, not characters: `é1` advances by 2, then by 1.
    i += d.len;
  }
  return true;
}

}  // namespace engine
