/*
 * Builds a workbook model from a binary workbook package. import_xlsb follows the package's root
 * relationship to the workbook part, lets read_xlsb_workbook list the sheets and set the date
 * system, then loads the shared strings and the sheet parts in list order. A part's relationship
 * and content type are checked before its bytes are read. Structural errors end the import and
 * discard the partly built model, while sheet kinds that cannot be imported and names that need
 * repair add a notice. One XlsbBudget and one NoticeList run through the whole import.
 */
#include "import/xlsb/xlsb_workbook.h"

#include <memory>
#include <utility>

#include "import/xlsb/xlsb_package.h"
#include "import/xlsb/xlsb_records.h"
#include "import/xlsb/xlsb_sheet.h"
#include "xlsx/document_properties.h"
#include "xlsx/import_names.h"
#include "xlsx/passthrough.h"
#include "xlsx/passthrough_capture.h"

namespace imports {

namespace {

constexpr uint16_t kBeginBook = 131;
constexpr uint16_t kEndBook = 132;
constexpr uint16_t kBeginSheetList = 143;
constexpr uint16_t kEndSheetList = 144;
constexpr uint16_t kWorkbookProperties = 153;
constexpr uint16_t kSheetEntry = 156;

// Counts entries in the sheet list, including those import_xlsb later skips.
constexpr size_t kMaxSheets = 1024;
constexpr uint32_t kMaxSheetNameChars = 31;
constexpr uint32_t kMaxRelationshipIdChars = 255;

constexpr std::string_view kDataOnly =
    "XLSB data-only import: formulas become their saved results and will not recalculate. Formatting, "
    "charts, "
    "images, macros and other features are not imported; dates, currency and percentages may display as "
    "numbers. "
    "Save a new .xlsx file; XLSB saving is not supported.";

package::XlsxResult<XlsbSheetEntry> sheet_entry(XlsbCursor& c) {
  package::XlsxResult<uint32_t> state = read_xlsb_u32(c);
  if (!state) return state.error();
  // Leaves 0 to 2, which the cast to model::Visibility below relies on.
  if (*state >= 3) return xlsb_error("invalid sheet visibility");
  package::XlsxResult<uint32_t> tab_id = read_xlsb_u32(c);
  if (!tab_id) return tab_id.error();
  // The ID is checked for range and then dropped; sheets are found through their relationship id
  // instead.
  if (*tab_id == 0 || *tab_id > 65'535) return xlsb_error("invalid worksheet ID");
  package::XlsxResult<std::optional<std::string>> rel_id =
      read_xlsb_wide_string(c, kMaxRelationshipIdChars, true);
  // A null id is let through here, because whether it is acceptable depends on the visibility,
  // which import_xlsb tests.
  if (!rel_id) return rel_id.error();
  package::XlsxResult<std::optional<std::string>> name = read_xlsb_wide_string(c, kMaxSheetNameChars, false);
  if (!name) return name.error();
  if (package::XlsxStatus st = expect_xlsb_end(c); !st) return st.error();
  XlsbSheetEntry entry;
  entry.name = std::move(**name);
  entry.relationship_id = std::move(*rel_id);
  entry.visibility = static_cast<model::Visibility>(*state);
  return entry;
}

package::XlsxStatus workbook_properties(XlsbCursor& c, model::Workbook& workbook) {
  package::XlsxResult<uint32_t> flags = read_xlsb_u32(c);
  if (!flags) return flags.error();
  // Bit 0 alone picks the date system. A workbook without this record keeps the one its model
  // already had, and if the record is repeated the last one counts.
  workbook.date_system = (*flags & 1) ? core::DateSystem::D1904 : core::DateSystem::D1900;
  // The theme number and code name are read only to check the record's layout; their values are
  // not kept.
  if (auto theme = read_xlsb_u32(c); !theme) return theme.error();
  if (auto code_name = read_xlsb_wide_string(c, kMaxSheetNameChars, false); !code_name)
    return code_name.error();
  return expect_xlsb_end(c);
}

// Returns a pointer into the list, so it is valid only while the list lives unchanged, or null
// when no id matches.
const package::Relationship* relationship_with_id(const std::vector<package::Relationship>& list,
                                                  std::string_view id) {
  for (const package::Relationship& r : list)
    if (r.id == id) return &r;
  return nullptr;
}

// These known kinds are skipped with a notice by import_xlsb; a type that is neither one of them
// nor a worksheet is an error.
bool is_other_sheet_kind(std::string_view type) {
  return type == "chartsheet" || type == "dialogsheet" || type == "xlMacrosheet" ||
         type == "xlIntlMacrosheet";
}

// A name the model refuses becomes a valid, unique one, as other imports do.
std::string repaired_sheet_name(const model::Workbook& workbook, xlsx::SheetNameIndex& taken,
                                const std::string& name, package::NoticeList& notices) {
  // The number of sheets imported so far goes in as the position, so skipped entries do not count.
  std::string repaired = xlsx::import_sheet_name(taken, name, workbook.sheets.size());
  if (model::sheet_name_form_problem(repaired) || taken.contains(repaired))
    repaired = taken.unused_default_name();
  // Recorded at once, so that the next entry with the same name is seen as a duplicate.
  taken.add(repaired);
  if (repaired != name)
    notices.push("Some XLSB sheet names were shortened or renamed to valid, unique sheet names.");
  return repaired;
}

}  // namespace

package::XlsxResult<std::vector<XlsbSheetEntry>> read_xlsb_workbook(std::string_view part,
                                                                    model::Workbook& workbook,
                                                                    package::NoticeList& notices) {
  XlsbRecordReader records(part);
  package::XlsxResult<std::optional<XlsbRecord>> first = next_xlsb_record(records, notices);
  if (!first) return first.error();
  // The begin record must be the first one outside extension blocks, and it carries no payload.
  if (!first->has_value() || (*first)->id != kBeginBook || !(*first)->payload.empty())
    return xlsb_error("missing part begin record");
  std::vector<XlsbSheetEntry> entries;
  // list_seen stays true once the list has started, list_open only until its end: the first
  // refuses a second list, the second refuses entries outside it.
  bool list_seen = false, list_open = false;
  for (;;) {
    package::XlsxResult<std::optional<XlsbRecord>> next = next_xlsb_record(records, notices);
    if (!next) return next.error();
    if (!next->has_value()) return xlsb_error("missing workbook end record");
    const XlsbRecord& record = **next;
    XlsbCursor c{record.payload};
    switch (record.id) {
      case kBeginSheetList:
        if (list_seen) return xlsb_error("duplicate worksheet list");
        if (package::XlsxStatus st = expect_xlsb_end(c); !st) return st.error();
        list_seen = list_open = true;
        break;
      case kEndSheetList:
        if (!list_open) return xlsb_error("unexpected worksheet list end");
        if (package::XlsxStatus st = expect_xlsb_end(c); !st) return st.error();
        list_open = false;
        break;
      case kSheetEntry: {
        if (!list_open) return xlsb_error("worksheet outside the worksheet list");
        if (entries.size() >= kMaxSheets) return package::XlsxError::too_large("XLSB exceeds 1024 sheets");
        package::XlsxResult<XlsbSheetEntry> entry = sheet_entry(c);
        if (!entry) return entry.error();
        entries.push_back(std::move(*entry));
        break;
      }
      case kWorkbookProperties:
        // Accepted before or after the sheet list. It writes straight into the caller's workbook,
        // which therefore may be changed even when a later record fails.
        if (package::XlsxStatus st = workbook_properties(c, workbook); !st) return st.error();
        break;
      case kEndBook:
        // A list that was opened and closed is enough here, even with no entries; import_xlsb
        // reports a workbook that ends up without sheets.
        if (!list_seen || list_open) return xlsb_error("incomplete worksheet list");
        if (package::XlsxStatus st = finish_xlsb_part(records, record.payload.size(), notices); !st)
          return st.error();
        return entries;
      default:
        break;
    }
  }
}

package::XlsxResult<package::ImportResult> import_xlsb(std::string_view bytes) {
  package::XlsxResult<package::Package> opened = package::open_package(bytes);
  if (!opened) return opened.error();
  package::Package& package = *opened;
  package::XlsxResult<std::vector<PackageXmlElement>> types = read_xlsb_content_types(package);
  if (!types) return types.error();
  package::XlsxResult<std::vector<package::Relationship>> root = read_xlsb_relationships(package, "");
  if (!root) return root.error();
  // Points into root, which stays in scope for as long as the pointer is used. The loop goes on
  // after a match so that a second workbook relationship is noticed.
  const package::Relationship* office = nullptr;
  for (const package::Relationship& r : *root) {
    if (r.type != "officeDocument") continue;
    if (office) return xlsb_error("expected one workbook relationship");
    office = &r;
  }
  if (!office) return xlsb_error("expected one workbook relationship");
  // An external target lies outside the package, so there would be no part to read.
  if (office->external) return xlsb_error("external workbook relationship");
  const std::string workbook_part = office->target;
  if (package::XlsxStatus st = check_xlsb_content_type(*types, workbook_part, kXlsbWorkbookContentType); !st)
    return st.error();
  package::XlsxResult<std::string> workbook_bytes = read_xlsb_part(package, workbook_part);
  if (!workbook_bytes) return workbook_bytes.error();

  model::Workbook wb = model::new_workbook_model();
  // Empties the new model of any sheets it starts with. They would otherwise reserve names in the
  // index below, shift the positions used for naming and defeat the final test for no worksheets.
  wb.sheets.clear();
  package::NoticeList notices;
  notices.push(kDataOnly);
  package::XlsxResult<std::vector<XlsbSheetEntry>> entries = read_xlsb_workbook(*workbook_bytes, wb, notices);
  if (!entries) return entries.error();
  package::XlsxResult<std::vector<package::Relationship>> rels =
      read_xlsb_relationships(package, workbook_part);
  if (!rels) return rels.error();

  // Created once and passed to the shared strings and then to the sheets, so the cell and text
  // limits hold for the workbook and not per part.
  XlsbBudget budget;
  // Stays empty when the workbook has no shared-string relationship. That is valid as long as no
  // cell refers to a shared string.
  std::vector<core::SharedText> shared;
  const package::Relationship* strings = nullptr;
  for (const package::Relationship& r : *rels) {
    if (r.type != "sharedStrings") continue;
    if (strings) return xlsb_error("multiple shared-string relationships");
    strings = &r;
  }
  if (strings) {
    if (strings->external) return xlsb_error("external shared-string relationship");
    if (package::XlsxStatus st =
            check_xlsb_content_type(*types, strings->target, kXlsbSharedStringsContentType);
        !st)
      return st.error();
    package::XlsxResult<std::string> part = read_xlsb_part(package, strings->target);
    if (!part) return part.error();
    package::XlsxResult<std::vector<core::SharedText>> table =
        read_xlsb_shared_strings(*part, budget, notices);
    if (!table) return table.error();
    shared = std::move(*table);
  }

  // Built after the sheets were cleared, so it starts without names from the new model.
  xlsx::SheetNameIndex taken(wb);
  for (const XlsbSheetEntry& entry : *entries) {
    if (!entry.relationship_id) {
      // Only a very hidden entry may lack a relationship; it is taken for a module sheet and
      // skipped. A visible or plainly hidden one is an error.
      if (entry.visibility != model::Visibility::VeryHidden)
        return xlsb_error("worksheet relationship is null");
      notices.push("XLSB module sheets were skipped.");
      continue;
    }
    const package::Relationship* rel = relationship_with_id(*rels, *entry.relationship_id);
    if (!rel) return xlsb_error("worksheet relationship is missing");
    if (rel->external) return xlsb_error("external sheet relationship");
    // Tested before the content type, which would not match, and before naming, so a skipped sheet
    // does not take a name from a later worksheet.
    if (is_other_sheet_kind(rel->type)) {
      notices.push("XLSB non-worksheet sheets were skipped.");
      continue;
    }
    if (rel->type != "worksheet") return xlsb_error("unknown sheet relationship type");
    if (package::XlsxStatus st = check_xlsb_content_type(*types, rel->target, kXlsbWorksheetContentType); !st)
      return st.error();
    // The name is repaired before the part is read, because read_xlsb_sheet creates the sheet
    // under its final name.
    std::string name = repaired_sheet_name(wb, taken, entry.name, notices);
    package::XlsxResult<std::string> part = read_xlsb_part(package, rel->target);
    if (!part) return part.error();
    package::XlsxResult<model::Sheet> sheet =
        read_xlsb_sheet(*part, std::move(name), shared, budget, notices);
    if (!sheet) return sheet.error();
    // Visibility comes from the workbook's list and not from the sheet part, so it has to be set
    // after reading.
    sheet->visibility = entry.visibility;
    wb.sheets.emplace_back(std::move(*sheet));
  }
  // Reached when the list was empty or held only skipped entries.
  if (wb.sheets.empty()) return xlsb_error("no supported worksheets");
  // The document properties are the same parts as in the XML form: a save
  // writes them back.
  if (auto root_rels = package::read_relationships(package, ""); root_rels.ok())
    xlsx::read_document_properties(package, *root_rels, wb.props);
  xlsx::Passthrough kept;
  xlsx::capture_core_properties(kept, package);
  // The workbook gets a passthrough object only if some XML was captured; otherwise its pointer
  // stays as it was.
  if (!kept.xml.empty()) wb.passthrough = std::make_shared<const xlsx::Passthrough>(std::move(kept));
  wb.active_sheet = 0;
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    // Picks the first visible sheet: with hidden, visible, visible the index is 1. If no sheet is
    // visible it stays 0.
    if (wb.sheets[i]->visibility == model::Visibility::Visible) {
      wb.active_sheet = i;
      break;
    }
  }
  return package::ImportResult{std::move(wb), notices.take()};
}

}  // namespace imports
