/*
 * Sorts the feature elements of a worksheet into the model, one child of the root at a time.
 * read_worksheet_feature picks a branch by element name and calls a reader, either one defined
 * here or one from another part of the importer. What the model has no place for is turned into
 * checked or copied XML text and queued in the context's sheet_kept_xml for the save.
 * read_worksheet_comments is a separate step that starts from the sheet's relationships instead of
 * its elements.
 */
#include "xlsx/worksheet_features.h"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "model/comments.h"
#include "model/sheet.h"
#include "package/package.h"
#include "package/xml/xml_element.h"
#include "xlsx/auto_filter_reader.h"
#include "xlsx/comments_reader.h"
#include "xlsx/cond_format_reader.h"
#include "xlsx/hyperlinks_reader.h"
#include "xlsx/import_context.h"
#include "xlsx/kept_element_xml.h"
#include "xlsx/kept_sheet_properties.h"
#include "xlsx/page_setup_reader.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/protection_reader.h"
#include "xlsx/sparkline_reader.h"
#include "xlsx/sqref.h"
#include "xlsx/table_reader.h"
#include "xlsx/validation_reader.h"
#include "xlsx/worksheet_ext_writer.h"

namespace xlsx {
namespace {

// This serves both the worksheet's own "dataValidations" and the one in the extension list. It
// appends, so the rules of both end up in one list; an entry the reader gives no result for is
// skipped.
void read_validations(const XmlElement& element, model::Sheet& sheet) {
  for (const XmlElement& c : element.children) {
    if (c.name != "dataValidation") continue;
    if (auto validation = read_data_validations(c)) sheet.validations.push_back(std::move(*validation));
  }
}

// Only a sheet marked protected gets a protection; the file's flags say what
// stays allowed, so an absent flag keeps the protected default.
void read_sheet_protection(const XmlElement& element, model::Sheet& sheet) {
  // An absent "sheet" attribute counts like a false one: the function leaves before anything is
  // stored, whatever other flags or password the element carries.
  if (attr_bool(element, "sheet") != true) return;
  model::SheetProtection p;
  p.password = read_protection(element, "");
  // The file's flags name what is locked and the model's what is allowed, hence the negation.
  // selectLockedCells="1" gives false, and an absent flag gives true.
  p.select_locked = !attr_bool_or(element, "selectLockedCells", false);
  p.select_unlocked = !attr_bool_or(element, "selectUnlockedCells", false);
  // The comparison with false is on an optional: formatCells="0" allows formatting, while "1" and
  // an absent flag both forbid it. Writing `!attr_bool(...)` instead would test for absence and
  // turn the result around.
  auto allowed = [&](std::string_view name) { return attr_bool(element, name) == false; };
  p.format_cells = allowed("formatCells");
  p.format_columns = allowed("formatColumns");
  p.format_rows = allowed("formatRows");
  p.insert_columns = allowed("insertColumns");
  p.insert_rows = allowed("insertRows");
  p.delete_columns = allowed("deleteColumns");
  p.delete_rows = allowed("deleteRows");
  p.sort = allowed("sort");
  p.autofilter = allowed("autoFilter");
  p.insert_hyperlinks = allowed("insertHyperlinks");
  p.pivot_tables = allowed("pivotTables");
  // Objects and scenarios are locked only when the file says so.
  p.edit_objects = !attr_bool_or(element, "objects", false);
  p.edit_scenarios = !attr_bool_or(element, "scenarios", false);
  sheet.protection = std::move(p);
}

void read_protected_ranges(const XmlElement& element, model::Sheet& sheet) {
  for (const XmlElement& c : element.children) {
    if (c.name != "protectedRange") continue;
    model::EditRange range;
    // A missing "sqref" is read as empty text, and an entry that yields no ranges is dropped,
    // since it would unlock no cells.
    range.ranges = parse_sqref(attr(c, "sqref").value_or(""));
    if (range.ranges.empty()) continue;
    range.title = std::string(attr(c, "name").value_or(""));
    range.password = read_protection(c, "");
    if (auto descriptor = attr(c, "securityDescriptor")) range.security_descriptor = std::string(*descriptor);
    sheet.edit_ranges.push_back(std::move(range));
  }
}

// The cells whose error markers the file turns off: the model holds none of
// them, so they are kept as written (each flag checked), for the save.
std::optional<std::string> ignored_errors_text(const XmlElement& element) {
  // Only these attributes are carried over, and they are written in this order whatever order the
  // file has. An entry for A1:A3 with numberStoredAsText="1" and formula="0" keeps just the first
  // flag.
  static constexpr std::string_view kFlags[] = {
      "evalError",       "twoDigitTextYear",   "numberStoredAsText", "formula",         "formulaRange",
      "unlockedFormula", "emptyCellReference", "listDataValidation", "calculatedColumn"};
  std::string items;
  for (const XmlElement& ignored : element.children) {
    if (ignored.name != "ignoredError") continue;
    const std::vector<core::RangeRef> ranges = parse_sqref(attr(ignored, "sqref").value_or(""));
    if (ranges.empty()) continue;
    std::string flags;
    for (std::string_view flag : kFlags)
      if (attr_bool_or(ignored, flag, false)) flags += fmt::format(" {}=\"1\"", flag);
    // An entry with no flag turned on would switch off no marker, so it is left out like one
    // without cells.
    if (flags.empty()) continue;
    items += "<ignoredError sqref=\"" + sqref_text(ranges) + "\"" + flags + "/>";
  }
  // No result, instead of an empty wrapper, tells the caller to queue no piece.
  if (items.empty()) return std::nullopt;
  return "<ignoredErrors>" + items + "</ignoredErrors>";
}

// Extensions are told apart by the element inside them; the "uri" is consulted only for the page
// layout view. Children with other names are passed over.
void read_extension_list(const WorksheetFeatureScope& scope, const XmlElement& ext_list) {
  for (const XmlElement& ext : ext_list.children) {
    if (ext.name != "ext") continue;
    for (const XmlElement& c : ext.children) {
      if (c.name == "conditionalFormattings") {
        apply_data_bar_extensions(c, scope.ctx, scope.sheet);
      } else if (c.name == "dataValidations") {
        read_validations(c, scope.sheet);
      } else if (c.name == "sparklineGroups") {
        read_sparkline_groups(c, scope.ctx.palette, scope.sheet);
      } else if (c.name == "PLV" &&
                 (attr(ext, "uri") == kMacPageLayoutExtUri || attr(ext, "uri") == kMacExcelNamespace)) {
        // Another producer's page layout view: kept for the save.
        std::string text =
            fmt::format("<ext uri=\"{}\" xmlns:mx=\"{}\">", kMacPageLayoutExtUri, kMacExcelNamespace);
        append_kept_element(text, c, "mx");
        text += "</ext>";
        scope.ctx.sheet_kept_xml.push_back({std::string(kKeptMacLayoutPiece), std::move(text)});
      }
    }
  }
}

}  // namespace

// True means that the name was recognised, even if the element was malformed or empty and nothing
// was stored. Filters and page breaks are assigned, so a repeated element replaces the earlier
// one, whereas validations and protected ranges add up.
XlsxResult<bool> read_worksheet_feature(const WorksheetFeatureScope& scope, const XmlElement& element) {
  const std::string& name = element.name;
  model::Sheet& sheet = scope.sheet;
  model::PrintSettings& print = sheet.print;
  if (name == "conditionalFormatting") {
    read_conditional_formatting(element, scope.ctx, sheet);
  } else if (name == "dataValidations") {
    read_validations(element, sheet);
  } else if (name == "autoFilter") {
    sheet.autofilter = read_auto_filter(scope.ctx, element);
  } else if (name == "hyperlinks") {
    read_hyperlinks(element, scope.relationships, scope.sheet_name, sheet, scope.ctx.notices);
  } else if (name == "printOptions") {
    read_print_options(element, print);
  } else if (name == "pageMargins") {
    read_page_margins(element, print);
  } else if (name == "pageSetup") {
    read_page_setup(element, scope.fit_to_page, scope.root, print);
    // The same element is used twice: its settings go to the print model, and its attributes are
    // also passed on to the kept XML.
    keep_page_setup_attributes(element, scope.ctx.sheet_kept_xml);
  } else if (name == "phoneticPr") {
    scope.ctx.sheet_phonetic = read_phonetic_settings(element, scope.ctx.fonts);
  } else if (name == "headerFooter") {
    read_header_footer(element, print);
  } else if (name == "rowBreaks") {
    print.row_breaks = collect_row_breaks(element);
  } else if (name == "colBreaks") {
    print.col_breaks = collect_col_breaks(element);
  } else if (name == "tableParts") {
    // This is the one branch that can return an error; what earlier elements put into the sheet
    // stays there.
    if (auto st = read_table_parts(element, scope.relationships, scope.ctx, sheet); !st)
      return std::move(st).error();
  } else if (name == "sheetProtection") {
    read_sheet_protection(element, sheet);
  } else if (name == "protectedRanges") {
    read_protected_ranges(element, sheet);
  } else if (name == "extLst") {
    read_extension_list(scope, element);
  } else if (name == kKeptSmartTagsPiece || name == kKeptDataConsolidatePiece) {
    // A relationship id means something only together with the relationships of the part it was
    // read from, so text that holds one is not kept and a notice is given instead.
    if (kept_element_has_rel_id(element)) {
      push_notice(
          scope.ctx,
          fmt::format("sheet \"{}\": {} that refer to other workbooks are not kept on save", scope.sheet_name,
                      name == kKeptSmartTagsPiece ? "smart tags" : "data consolidation settings"));
    } else {
      std::string text;
      append_kept_element(text, element);
      scope.ctx.sheet_kept_xml.push_back({std::string(name), std::move(text)});
    }
  } else if (name == "ignoredErrors") {
    if (std::optional<std::string> text = ignored_errors_text(element))
      scope.ctx.sheet_kept_xml.push_back({std::string(kKeptIgnoredErrorsPiece), std::move(*text)});
  } else {
    // False leaves the element to the caller.
    return false;
  }
  return true;
}

// The relationships are walked once per kind, so the order of the steps doesn't depend on how the
// file lists them. A failing notes or threaded comments part ends the import of the comments at
// once.
XlsxStatus read_worksheet_comments(ImportContext& ctx, const std::vector<Relationship>& relationships,
                                   model::Sheet& sheet) {
  for (const Relationship& rel : relationships) {
    if (rel.type != "comments") continue;
    if (auto st = read_comments_part(rel.target, ctx, sheet); !st) return st;
  }
  for (const Relationship& rel : relationships) {
    if (rel.type != "threadedComment") continue;
    if (auto st = read_threaded_comments_part(rel.target, ctx, sheet); !st) return st;
  }
  // Without a comment there is nothing whose visibility could be set, so the drawings aren't even
  // opened.
  if (sheet.comments.empty()) return {};
  // The drawing only says which notes are shown: a missing or damaged one
  // costs nothing worth a notice.
  for (const Relationship& rel : relationships) {
    if (rel.type != "vmlDrawing") continue;
    auto vml = read_part_xml(ctx.package, rel.target);
    // Two checks are needed: the read itself may fail, or it may succeed without giving an
    // element.
    if (vml && *vml) apply_note_visibility(**vml, sheet);
  }
  return {};
}

}  // namespace xlsx
