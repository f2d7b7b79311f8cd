/*
 * Rebuilds a workbook from its JSON document, record by record, through one shared TextReader.
 * Each reader passes a shape and a callback to a record helper, and the callback fills the member
 * that belongs to the field index it is given. workbook_from_json reads everything first,
 * gathering offsets on the way, and then checks what no single record can decide: style indexes,
 * name scopes and sheet names. Those late errors still point into the text because the offsets
 * were noted while reading. Last, it corrects the active sheet and merges equal cell pictures.
 */
#include "docjson/workbook_reader.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "docjson/names.h"
#include "docjson/record_reader.h"
#include "docjson/sheet_reader.h"
#include "docjson/style_reader.h"
#include "model/base64.h"

namespace docjson {

namespace {

constexpr std::array<FieldRule, 4> kThemeRules = {FieldRule::Required, FieldRule::Required,
                                                  FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 5> kCalcRules = {
    FieldRule::Required, FieldRule::Required, FieldRule::Required, FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 6> kPropsRules = {FieldRule::Required, FieldRule::Required,
                                                  FieldRule::Required, FieldRule::Required,
                                                  FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 5> kNameRules = {
    FieldRule::Required, FieldRule::Optional, FieldRule::Required, FieldRule::Required, FieldRule::Required};

// Entries go by the case numbers in read_workbook: 9 is the structure password, 12 the VBA project
// and 13 the CSV delimiter. The writer leaves out the password and the delimiter when they are
// unset, so a document without them has to be readable.
constexpr std::array<FieldRule, 14> kWorkbookRules = {
    FieldRule::Required, FieldRule::Required, FieldRule::Required,  FieldRule::Required, FieldRule::Required,
    FieldRule::Required, FieldRule::Required, FieldRule::Required,  FieldRule::Required, FieldRule::Defaulted,
    FieldRule::Required, FieldRule::Required, FieldRule::Defaulted, FieldRule::Defaulted};
const RecordShape kWorkbookShape{kWorkbookFields, "struct Workbook", kWorkbookRules};
const RecordShape kThemeShape{kThemeFields, "struct Theme", kThemeRules};
const RecordShape kCalcShape{kCalcSettingsFields, "struct CalcSettings", kCalcRules};
const RecordShape kPropsShape{kDocPropsFields, "struct DocProps", kPropsRules};
const RecordShape kNameShape{kDefinedNameFields, "struct DefinedName", kNameRules};

// What the workbook's parts imply, gathered while they are read and checked
// once the whole workbook is known, each against the place it stood.
struct WorkbookChecks {
  // Supplies the highest style index met in the sheets and the offset where it stood.
  CellReadNotes cells;
  // Runs parallel to the workbook's sheets, one offset for each, taken just after the sheet was
  // read.
  std::vector<size_t> sheet_name_offsets;
  std::vector<size_t> scope_offsets;  // per defined name, 0 when it has none
};

// The case numbers follow the order of the field list, so moving a field means changing both
// together with the rules. A failed read can leave `out` partly filled.
bool read_workbook(TextReader& r, model::Workbook& out, WorkbookChecks& checks) {
  return read_record(r, kWorkbookShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        // Clears sheets the caller's workbook already had, so the document replaces them; the
        // offsets are cleared too, to keep both lists the same length.
        out.sheets.clear();
        checks.sheet_name_offsets.clear();
        return read_list(r, [&](TextReader& r) {
          // Charged before the sheet is built, so a long list of tiny elements runs out of
          // allowance before it runs out of memory.
          if (!r.charge(sizeof(model::Sheet))) return false;
          model::Sheet sheet;
          if (!sheet_deserialize(r, sheet, &checks.cells)) return false;
          checks.sheet_name_offsets.push_back(r.offset());
          out.sheets.push_back(model::SheetSlot(std::move(sheet)));
          return true;
        });
      case 1: {
        std::vector<model::DefinedName>& names = out.names.mut();
        names.clear();
        checks.scope_offsets.clear();
        return read_list(r, [&](TextReader& r) {
          if (!r.charge(sizeof(model::DefinedName))) return false;
          names.emplace_back();
          if (!defined_name_deserialize(r, names.back())) return false;
          // An entry is added even for a name without scope, so that index i means the same name
          // in both lists.
          checks.scope_offsets.push_back(names.back().scope ? r.offset() : 0);
          return true;
        });
      }
      case 2:
        return style_table_deserialize(r, out.styles.mut());
      case 3:
        return theme_deserialize(r, out.theme.mut());
      case 4:
        return read_enum(r, kDateSystemNames, out.date_system);
      case 5:
        return calc_settings_deserialize(r, out.calc);
      case 6: {
        uint64_t active;
        if (!read_usize(r, active)) return false;
        // Any number is accepted here; workbook_from_json compares it with the sheet count once
        // that is known.
        out.active_sheet = size_t(active);
        return true;
      }
      case 7:
        return doc_props_deserialize(r, out.props);
      case 8:
        return read_bool(r, out.protected_structure);
      case 9: {
        bool was_null;
        if (!read_null(r, was_null)) return false;
        if (was_null) return out.structure_password.reset(), true;
        // Just an object to read into. The workbook's own password is assigned after the read
        // succeeds, so a failure leaves it as it was.
        model::PasswordHash hash{model::PasswordHash::Legacy{}};
        if (!password_hash_deserialize(r, hash)) return false;
        out.structure_password = std::move(hash);
        return true;
      }
      case 10: {
        auto& lists = out.custom_lists.mut();
        lists.clear();
        return read_list(r, [&](TextReader& r) {
          if (!r.charge(sizeof(lists[0]))) return false;
          lists.emplace_back();
          return read_text_list(r, lists.back());
        });
      }
      case 11: {
        auto& styles = out.cell_styles.mut();
        styles.clear();
        return read_list(r, [&](TextReader& r) {
          if (!r.charge(sizeof(model::NamedCellStyle))) return false;
          styles.emplace_back();
          auto& entry = styles.back();
          // A pair is stored as a two-element array, the name first and its style second, as
          // workbook_serialize writes it.
          return read_fixed(r, 2, "a tuple of size 2", [&](TextReader& r, size_t k) {
            return k == 0 ? read_text(r, entry.first) : style_deserialize(r, entry.second);
          });
        });
      }
      case 12: {
        bool was_null;
        if (!read_null(r, was_null)) return false;
        if (was_null) return out.vba_project.reset(), true;
        std::string text;
        if (!read_text(r, text)) return false;
        auto bytes = model::base64_decode_bytes(text);
        if (!bytes) {
          // Moves the error offset past whitespace after the string, since fail_consumed reports
          // everything consumed so far.
          r.skip_whitespace();
          return r.fail_consumed("invalid base64");
        }
        out.vba_project = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
        return true;
      }
      default:
        return read_optional(r, out.csv_delimiter, read_u8);
    }
  });
}

}  // namespace

// Reads the record alone. The gathered notes are dropped, so style indexes, scopes and sheet names
// are not cross-checked, and text after the record is left to the caller.
bool workbook_deserialize(TextReader& r, model::Workbook& out) {
  WorkbookChecks checks;
  return read_workbook(r, out, checks);
}

namespace {

// The document writes a picture with every cell that shows it; where cells
// showed one picture, equal pictures become one again, so that a save
// stores the image once, as it would have before the document.
void share_equal_cell_pictures(model::Workbook& wb) {
  // Keyed by the hash of the image bytes. Different images can share a hash, so it is a multimap
  // and a match is confirmed below by comparing contents.
  std::unordered_multimap<size_t, model::CellPicturePtr> seen;
  for (model::SheetSlot& slot : wb.sheets) {
    // Leaves sheets without pictures alone, so make_sheet_mut is called just for those that may
    // change.
    if (slot->cell_pictures->empty()) continue;
    for (auto& entry : model::make_sheet_mut(slot).cell_pictures.mut()) {
      model::CellPicturePtr& picture = entry.second;
      const std::string_view bytes(reinterpret_cast<const char*>(picture->data.data()), picture->data.size());
      const size_t key = std::hash<std::string_view>{}(bytes);
      auto [first, last] = seen.equal_range(key);
      auto same = std::find_if(first, last, [&](const auto& candidate) {
        const model::CellPicture& p = *candidate.second;
        // Type and alternative text count as well: the same image with two different descriptions
        // stays two pictures.
        return p.data == picture->data && p.mime == picture->mime && p.alt == picture->alt;
      });
      if (same != last) {
        // Points this cell at the picture met first and lets go of its own copy. With three equal
        // pictures, the second and third end up sharing the first.
        picture = same->second;
      } else {
        seen.emplace(key, picture);
      }
    }
  }
}

}  // namespace

core::Result<model::Workbook> workbook_from_json(std::string_view text) {
  TextReader r(text);
  model::Workbook wb = model::new_workbook_model();
  WorkbookChecks checks;
  // Formats whatever error the reader holds when it is called, so each check below must call
  // fail_at first.
  auto failure = [&] { return core::fail(read_error_text(text, r.error())); };
  if (!read_workbook(r, wb, checks) || !r.finish()) return failure();

  const size_t style_count = wb.styles->styles.size();
  // Checking the highest index covers the lower ones. With 3 styles, index 2 passes and 3 fails.
  // Index 0 is accepted even when the table is empty. This has to wait until now because the
  // writer puts the sheets ahead of the styles.
  if (checks.cells.max_style >= style_count && checks.cells.max_style > 0) {
    r.fail_at("style " + std::to_string(checks.cells.max_style) + " is past the style table's " +
                  std::to_string(style_count) + " styles",
              checks.cells.max_style_offset);
    return failure();
  }
  const std::vector<model::DefinedName>& names = *wb.names;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].scope && *names[i].scope >= wb.sheets.size()) {
      r.fail_at("the name `" + names[i].name + "` belongs to sheet " + std::to_string(*names[i].scope) +
                    ", which does not exist",
                checks.scope_offsets[i]);
      return failure();
    }
  }
  // Each name is checked against the sheets before it, as if they were added in turn.
  model::Workbook named;
  // Starts from no sheets, whatever a default workbook holds. Each sheet is added after its own
  // check, so a name is not compared with itself.
  named.sheets.clear();
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    if (auto problem = model::validate_sheet_name(named, wb.sheets[i]->name, std::nullopt)) {
      r.fail_at(*problem, checks.sheet_name_offsets[i]);
      return failure();
    }
    named.sheets.push_back(wb.sheets[i]);
  }
  // An active sheet out of range is corrected, not refused: index 5 in a workbook of 2 sheets
  // becomes 0.
  if (wb.active_sheet >= wb.sheets.size()) wb.active_sheet = 0;
  share_equal_cell_pictures(wb);
  return wb;
}

bool theme_deserialize(TextReader& r, model::Theme& out) {
  return read_record(r, kThemeShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1:
        // The count comes from the array itself, while the message spells out 12; the two must
        // change together.
        return read_fixed(r, out.colors.size(), "an array of length 12",
                          [&](TextReader& r, size_t k) { return read_u32(r, out.colors[k]); });
      case 2:
        return read_text(r, out.major_font);
      default:
        return read_text(r, out.minor_font);
    }
  });
}

bool calc_settings_deserialize(TextReader& r, model::CalcSettings& out) {
  return read_record(r, kCalcShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_enum(r, kCalcModeNames, out.mode);
      case 1:
        return read_bool(r, out.iterative);
      case 2:
        return read_u32(r, out.max_iterations);
      case 3:
        return read_f64_or(r, out.max_change, 0.001);  // null: it was not finite
      default:
        return read_bool(r, out.precision_as_displayed);
    }
  });
}

bool doc_props_deserialize(TextReader& r, model::DocProps& out) {
  // Indexed directly by field number, so the order here must match kDocPropsFields; a swap would
  // compile and put texts in the wrong properties.
  std::string* fields[] = {&out.title,   &out.subject,  &out.author,
                           &out.company, &out.keywords, &out.description};
  return read_record(r, kPropsShape,
                     [&](TextReader& r, size_t field) { return read_text(r, *fields[field]); });
}

bool defined_name_deserialize(TextReader& r, model::DefinedName& out) {
  return read_record(r, kNameShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1: {
        std::optional<uint64_t> scope;
        // Read as 64 bits and then converted to size_t. Whether that sheet exists is settled in
        // workbook_from_json, not here.
        if (!read_optional(r, scope, read_usize)) return false;
        out.scope = scope ? std::optional<size_t>(size_t(*scope)) : std::nullopt;
        return true;
      }
      case 2:
        return read_text(r, out.formula);
      case 3:
        return read_text(r, out.comment);
      default:
        return read_bool(r, out.hidden);
    }
  });
}

}  // namespace docjson
