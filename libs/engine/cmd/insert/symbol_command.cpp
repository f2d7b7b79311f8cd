/*
 * Forms the active cell's new input from its present input plus the given text, then hands the
 * whole to engine_execute as a cell.set command. The text is first decoded byte by byte, so
 * malformed UTF-8 is refused before the cell is read. The sheet itself is only read here; the
 * entry is made by the command that is called.
 */
#include "engine/cmd/insert/symbol_command.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/cmd/edit/entry_commands.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/params.h"
#include "model/sheet_cells.h"
#include "numfmt/formula_display.h"

namespace engine {
namespace {

constexpr std::string_view kSymbolId = "insert.symbol";

// The length of the UTF-8 sequence a lead byte opens; 0 for a byte that
// cannot open one.
size_t utf8_sequence_length(unsigned char lead) {
  // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could open only overlong two-byte
  // forms, and 0xF5 upwards would pass U+10FFFF, so these all give 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool is_enterable_symbol_text(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = utf8_sequence_length(lead);
    // Testing the length here keeps the loop below inside the text when a sequence is cut off at
    // the end.
    if (length == 0 || pos + length > text.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For "€"
    // (E2 82 AC) c goes 0x2, 0x82, 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[pos + i]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    // Two-byte forms need no overlong test because their bad leads are already refused. ED A0 80
    // decodes to 0xD800 and fails as a surrogate.
    if (c == 0 || overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    pos += length;
  }
  // Empty text never enters the loop and passes.
  return true;
}

CommandResult cmd_insert_symbol(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  // Stays empty when char is absent or not a string. Otherwise it views the string inside params
  // and is copied only when appended to the input.
  std::string_view symbol;
  if (params.is_object())
    if (auto it = params.find("char"); it != params.end() && it->is_string())
      symbol = it->get_ref<const std::string&>();
  if (!is_enterable_symbol_text(symbol))
    return invalid_params_error(kSymbolId, "char must be valid UTF-8 without surrogates or U+0000");
  const Document& doc = *active.value();
  const core::CellRef cell = doc.selection.active;
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, doc.workbook->active_sheet);
  std::string input = sheet ? model::cell_input_text_at(*sheet, cell.row, cell.col) : std::string();
  input += symbol;
  // A text stays text with the symbol after it.
  if (sheet) input = numfmt::changed_cell_entry(*doc.workbook, *sheet, cell.row, cell.col, std::move(input));
  return engine_execute(engine, commands::kCellSet.id,
                        nlohmann::json{{"cell", core::cell_ref_text(cell)}, {"input", input}});
}

namespace commands {

constexpr ParamDef kInsertSymbolParams[] = {
    {.name = "char", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kInsertSymbol = {
    .id = "insert.symbol",
    .label = "Symbol",
    .ribbon = {"Insert", "Symbols"},
    .doc = R"~({char: "€"} (inserted at the end of the active cell's text))~",
    .params = kInsertSymbolParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_symbol,
};

}  // namespace commands

}  // namespace engine
