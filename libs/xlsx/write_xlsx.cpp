/*
 * Saves a workbook as the bytes of an XLSX package. check_workbook refuses what cannot be saved
 * before any part is made. write_xlsx_package then fills one PackageParts: kept parts first, then
 * the sheets, then the parts that list what the sheets used, such as styles and shared strings,
 * and finally the relationship parts. That order matters, because writing a sheet adds strings,
 * formats and flags that the later parts read. Each relationship list is turned into XML once its
 * last entry is in. The finished package is checked before it is zipped.
 */
#include "xlsx/write_xlsx.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "model/cell_store.h"
#include "package/zip/chunked_deflate.h"
#include "xlsx/cell_pictures_writer.h"
#include "xlsx/feature_bags.h"
#include "xlsx/import_names.h"
#include "xlsx/kept_rich_values.h"
#include "xlsx/kept_table_styles.h"
#include "xlsx/package_parts_xml.h"
#include "xlsx/passthrough.h"
#include "xlsx/passthrough_write.h"
#include "xlsx/pivot/pivot_cache_writer.h"
#include "xlsx/readable_package.h"
#include "xlsx/save_package.h"
#include "xlsx/slicer/slicer_writer.h"
#include "xlsx/styles_writer.h"
#include "xlsx/theme_reader.h"
#include "xlsx/theme_writer.h"
#include "xlsx/workbook_writer.h"
#include "xlsx/worksheet_writer.h"

namespace xlsx {

namespace {

constexpr std::string_view kVbaProjectContentType = "application/vnd.ms-office.vbaProject";
constexpr std::string_view kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
// The number format code that marks a style as a checkbox; it is compared exactly, including case.
constexpr std::string_view kCheckboxFormat = "checkbox";
constexpr std::string_view kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// Counts decoded characters, not bytes, so a name of 31 two-byte letters is 62 bytes long and
// still fits. utf8_next moves `pos`, which is why the loop header does not.
size_t char_count(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) core::utf8_next(text, pos);
  return count;
}

bool valid_utf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t c = core::utf8_next(text, pos);
    // A malformed sequence decodes to U+FFFD over one byte; a real U+FFFD takes three.
    if (c == core::kReplacementChar && pos - at == 1) return false;
  }
  return true;
}

// `earlier` holds the ASCII lower-cased names of the sheets before it; the
// name joins them.
std::optional<std::string_view> sheet_name_fault(const std::string& name,
                                                 std::unordered_set<std::string>& earlier) {
  if (name.empty()) return "is blank";
  if (char_count(name) > kMaxSheetNameChars) return "is longer than 31 characters";
  if (name.find_first_of(":\\/?*[]") != std::string::npos) return "contains one of : \\ / ? * [ ]";
  // Tests and records the name in one step. Case is ignored for ASCII letters alone: "Data" and
  // "DATA" clash, "É" and "é" do not.
  if (!earlier.insert(core::ascii_to_lower(name)).second) return "is used by another sheet";
  return std::nullopt;
}

// Runs before anything is written, so a refusal leaves no half-built package. The first fault
// found is the one reported.
XlsxStatus check_workbook(const model::Workbook& workbook) {
  if (workbook.sheets.empty()) return XlsxError::invalid("a workbook needs at least one sheet");
  for (const model::SheetSlot& sheet : workbook.sheets) {
    for (const auto& [cell, picture] : *sheet->cell_pictures) {
      if (model::find_cell(sheet->cells, cell.row, cell.col).has_formula())
        return XlsxError::invalid("a static cell picture cannot also contain a formula");
    }
  }
  // Shared by the checks of all sheets, so each name is compared with those before it.
  std::unordered_set<std::string> earlier;
  earlier.reserve(workbook.sheets.size());
  for (size_t i = 0; i < workbook.sheets.size(); ++i) {
    if (auto fault = sheet_name_fault(workbook.sheets[i]->name, earlier)) {
      return XlsxError::invalid(fmt::format("sheet name \"{}\" {}; rename the sheet before saving as XLSX",
                                            workbook.sheets[i]->name, *fault));
    }
  }
  return {};
}

bool has_checkbox_format(const model::Workbook& workbook) {
  const auto& styles = workbook.styles->styles;
  return std::any_of(styles.begin(), styles.end(),
                     [](const model::Style& s) { return s.num_fmt.view() == kCheckboxFormat; });
}

// The id the styles part gave a number format code: a built-in one, or a custom one.
std::optional<uint32_t> written_format_id(const WrittenStyles& styles, std::string_view code) {
  // An empty registry serves as a probe: a code that is not built in gets entered into it, so a
  // registry still empty afterwards means the id is a built-in one.
  NumFmtRegistry builtin_only;
  const uint32_t id = numfmt_id_for_code(builtin_only, code);
  if (builtin_only.codes.empty()) return id;
  auto it = styles.custom_ids.find(std::string(code));
  // The styles part gave this code no id, and the caller has to cope with that.
  if (it == styles.custom_ids.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// Looks at the last path component alone and falls back to Xlsx when in doubt. "Book.XLSM" gives
// Xlsm, while "dir.xlsm/book" has no extension, ".xltx" is a bare name that starts with its dot,
// and "book." ends in one, so these three give Xlsx.
PackageKind package_kind_for_path(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return PackageKind::Xlsx;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return PackageKind::Xlsx;
  const std::string_view extension = name.substr(dot + 1);
  if (!valid_utf8(extension)) return PackageKind::Xlsx;
  const std::string lower = core::ascii_to_lower(extension);
  if (lower == "xlsm") return PackageKind::Xlsm;
  if (lower == "xltx") return PackageKind::Xltx;
  if (lower == "xltm") return PackageKind::Xltm;
  return PackageKind::Xlsx;
}

std::string_view workbook_content_type(PackageKind kind) {
  switch (kind) {
    case PackageKind::Xlsm:
      return "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
    case PackageKind::Xltx:
      return "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
    case PackageKind::Xltm:
      return "application/vnd.ms-excel.template.macroEnabled.main+xml";
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case PackageKind::Xlsx:
      break;
  }
  return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
}

XlsxResult<SavedPackage> write_xlsx_package(const model::Workbook& workbook, PackageKind kind) {
  if (auto st = check_workbook(workbook); !st) return std::move(st).error();

  // Collects the parts together with the state the writers share, and is moved into write_package
  // at the end.
  PackageParts parts;
  add_default_content_type(parts, "rels", "application/vnd.openxmlformats-package.relationships+xml");
  add_default_content_type(parts, "xml", "application/xml");

  // Both are settled before the loop because the sheet entries depend on them.
  const size_t active_tab = choose_active_tab(workbook);
  const bool any_visible = any_sheet_visible(workbook);

  RelationshipList workbook_rels;
  // Copied in before the kept parts are written, so that the writers given `parts` can see which
  // sheets were renamed.
  parts.kept.sheet_renames = workbook.kept_sheet_renames;
  // Kept relationships take the first ids of the workbook part.
  reserve_kept_part_names(workbook, parts);
  push_kept_source_notices(workbook, parts);
  // Must be the first call to add to workbook_rels, or the kept relationships would lose their old
  // ids. The file kind is passed along because not every kind can hold macros.
  const KeptWorkbookContent kept = emit_kept_parts(workbook, workbook_rels, parts, is_macro_enabled(kind));
  reserve_shared_sheet_part_names(workbook, parts);
  reserve_kept_vml_blocks(workbook, parts);
  std::vector<uint64_t> chart_sheet_positions;
  for (const KeptChartSheet& chart_sheet : kept.chart_sheets)
    chart_sheet_positions.push_back(chart_sheet.position);

  PivotWriteContext pivots;
  // Filled for each sheet and for the shared strings, and handed to check_package_readable at the
  // end.
  std::unordered_map<std::string, uint64_t> sheet_cells;  // streamed part -> its cells or strings
  std::string sheet_entries;
  uint32_t sheet_id = 1;
  for (size_t i = 0; i < workbook.sheets.size(); ++i) {
    // Kept chart sheets that belong at this position come before the worksheet, which preserves
    // the order of the tabs.
    sheet_entries += write_kept_chart_sheet_entries(kept.chart_sheets, i, ChartSheetEntries::At, sheet_id);
    // A large sheet is compressed on other threads while it is written.
    PartDeflater deflater;
    WorksheetOutput sheet = write_worksheet(workbook, i, i == active_tab, parts, &deflater);
    // Adds to the relationships of the sheet, so it has to come before they are written below.
    write_pivot_cache(pivots, workbook, i, parts, sheet.rels);
    const std::string part_name = fmt::format("xl/worksheets/sheet{}.xml", i + 1);
    sheet_cells[part_name] = workbook.sheets[i]->cells.len();
    bool failed = false;
    // Three outcomes: compressed data is stored as it is, a failure ends the save, and with
    // neither the text is still whole in sheet.xml and becomes an ordinary part.
    if (std::optional<StoredZipData> stored = deflater.finish(sheet.xml, failed)) {
      add_stored_part(parts, part_name, kWorksheetContentType,
                      std::make_shared<StoredZipData>(std::move(*stored)));
    } else if (failed) {
      return XlsxError::zip("i/o error");
    } else {
      add_part(parts, part_name, kWorksheetContentType, std::move(sheet.xml));
    }
    // A sheet without relationships gets no relationship part.
    if (!sheet.rels.entries.empty()) {
      add_part(parts, fmt::format("xl/worksheets/_rels/sheet{}.xml.rels", i + 1), std::nullopt,
               relationships_xml(sheet.rels));
    }
    // The target is relative to the folder of the workbook part, hence no "xl/" in front.
    const std::string rel_id =
        add_relationship(workbook_rels, "worksheet", fmt::format("worksheets/sheet{}.xml", i + 1));
    // The last argument is true for one sheet at most: the active one, when no sheet of the
    // workbook is visible.
    sheet_entries +=
        sheet_entry_xml(*workbook.sheets[i], sheet_id++, rel_id, !any_visible && i == active_tab);
  }
  // Adds the kept chart sheets placed after the last worksheet.
  sheet_entries += write_kept_chart_sheet_entries(kept.chart_sheets, workbook.sheets.size(),
                                                  ChartSheetEntries::From, sheet_id);
  const std::string kept_file_version = kept_workbook_xml(workbook, "fileVersion");
  const std::string kept_workbook_pr = kept_workbook_xml(workbook, kKeptWorkbookPrPiece);
  std::vector<std::string> slicer_cache_names;
  // write_slicer_caches also fills slicer_cache_names, which the workbook part is given below.
  const std::string kept_ext = kept_workbook_xml(workbook, "ext") + kept.extensions +
                               write_slicer_caches(workbook, parts, workbook_rels, slicer_cache_names);

  WorkbookPartInput input;
  input.active_tab = active_tab;
  input.sheet_entries = std::move(sheet_entries);
  input.kept_chart_sheet_positions = chart_sheet_positions;
  input.external_references = kept.external_references;
  input.kept_file_version = kept_file_version;
  input.kept_workbook_pr = kept_workbook_pr;
  input.kept_ext = kept_ext;
  // Adds the workbook's relationship to the pivot caches as well, so it must run before
  // workbook_rels is written.
  const std::string pivot_caches = write_pivot_cache_entry(pivots, workbook_rels);
  input.pivot_caches = pivot_caches;
  // This flag, the table renames and full_calc_on_load are read from `parts` after the loop, when
  // the sheets have been written and the values are final.
  input.hidden_chart_formulas = parts.hidden_chart_formulas;
  input.slicer_cache_names = slicer_cache_names;
  input.table_renames = &parts.table_renames;
  input.full_calc_on_load = parts.full_calc_on_load;
  // The text is made here but becomes a part further down; changes to `input` after this line have
  // no effect.
  std::string workbook_part = workbook_xml(workbook, input);

  // Uses the same list of differential formats as the sheets, so it comes after them and before
  // write_styles, which writes that list out.
  const std::string table_styles = table_styles_xml(workbook, parts.dxfs);
  // The fonts kept strings' phonetic settings name join the fonts list.
  std::vector<uint32_t> phonetic_font_ids;
  if (workbook.passthrough && !workbook.passthrough->phonetic_fonts.empty()) {
    // The font list may not exist yet, in which case it starts from the workbook's fonts. The ids
    // are gathered in the order of phonetic_fonts, and the shared strings are given them in that
    // order.
    if (!parts.fonts) parts.fonts.emplace(workbook);
    for (const model::Font& font : workbook.passthrough->phonetic_fonts)
      phonetic_font_ids.push_back(parts.fonts->id(font));
  }
  // Comes after everything that can add a font or a differential format, since the styles part is
  // complete once this returns.
  WrittenStyles styles = write_styles(workbook, parts.dxfs, collect_pivot_number_formats(pivots, workbook),
                                      parts.fonts ? &*parts.fonts : nullptr, table_styles);
  // Takes just the text out of `styles`; its custom ids stay in place for format_id below.
  add_part(parts, "xl/styles.xml", kStylesContentType, std::move(styles.xml));
  const auto format_id = [&](std::string_view code) { return written_format_id(styles, code); };
  // The pivot parts name number formats by id, and those ids exist only once the styles are
  // written.
  write_pivot_cache_definitions(pivots, workbook, parts, format_id);
  write_pivot_table(pivots.entries, workbook, parts, format_id);
  add_relationship(workbook_rels, "styles", "styles.xml");

  // Checkbox styles need the feature property bag part; without such a style it is left out.
  if (has_checkbox_format(workbook)) {
    add_part(parts, std::string(kFeaturePropertyBagPart), kFeaturePropertyBagContentType,
             std::string(feature_property_bags_xml()));
    add_relationship_uri(workbook_rels, kFeaturePropertyBagRelationship,
                         "featurePropertyBag/featurePropertyBag.xml");
  }

  // A kept theme that links to pictures goes back only with them.
  const Passthrough* record = workbook.passthrough.get();
  const KeptTheme* kept_theme = record ? record->theme.get() : nullptr;
  // With its links but without their relationships, the kept text would point at pictures that are
  // not there, so the model's theme is written alone.
  if (kept_theme && kept_theme->links && record->theme_rels.empty()) kept_theme = nullptr;
  add_part(parts, std::string(kThemePart), kThemeContentType, theme_part_text(*workbook.theme, kept_theme));
  // The relationships go back only while the model's theme still equals the kept one. After a
  // change to the theme they are left out.
  if (kept_theme && kept_theme->links && kept_theme->theme == *workbook.theme)
    add_kept_rels_part({}, record->theme_rels, kThemePart, parts);
  add_relationship(workbook_rels, "theme", "theme/theme1.xml");

  // Written after the sheets, whose cells fill the table, and written even when it is empty.
  add_part(parts, "xl/sharedStrings.xml", kSharedStringsContentType,
           shared_strings_xml(parts.shared_strings,
                              workbook.passthrough ? workbook.passthrough->rich_strings.get() : nullptr,
                              phonetic_font_ids));
  add_relationship(workbook_rels, "sharedStrings", "sharedStrings.xml");

  // The branches exclude each other because the package has one "xl/metadata.xml". Cell pictures
  // come first, then kept rich values, which carry the dynamic array flag along, and last dynamic
  // arrays alone.
  if (!parts.registered_pictures.empty()) {
    if (auto st = write_cell_pictures(parts, workbook_rels); !st) return std::move(st).error();
  } else if (kept_rich_values_writable(workbook)) {
    // The kept rich-value parts were written with the other kept parts.
    add_part(parts, "xl/metadata.xml", kSheetMetadataContentType,
             rich_value_metadata_xml(workbook.passthrough->rich_value_blocks, parts.uses_dynamic_arrays));
    add_relationship(workbook_rels, "sheetMetadata", "metadata.xml");
  } else if (parts.uses_dynamic_arrays) {
    add_part(parts, "xl/metadata.xml", kSheetMetadataContentType, std::string(dynamic_array_metadata_xml()));
    add_relationship(workbook_rels, "sheetMetadata", "metadata.xml");
  }

  // Names are present when a writer has put them into `parts`; otherwise the part is left out.
  if (!parts.person_names.empty()) {
    add_part(parts, "xl/persons/person.xml", kPersonContentType, persons_xml(parts.person_names));
    add_relationship_uri(workbook_rels, kPersonRelationship, "persons/person.xml");
  }

  add_part(parts, std::string(kWorkbookPart), workbook_content_type(kind), std::move(workbook_part));

  if (workbook.vba_project) {
    // A file type without macros does not fail the save: the project is dropped and the user gets
    // a notice.
    if (is_macro_enabled(kind)) {
      add_relationship(workbook_rels, "vbaProject", "vbaProject.bin");
      const std::vector<uint8_t>& project = *workbook.vba_project;
      // Parts hold their content as strings, so the binary project is copied byte for byte, zero
      // bytes included.
      add_part(parts, "xl/vbaProject.bin", kVbaProjectContentType,
               std::string(project.begin(), project.end()));
      if (workbook.passthrough)
        add_kept_rels_part({}, workbook.passthrough->vba_rels, "xl/vbaProject.bin", parts);
    } else {
      parts.notices.push("macros (VBA project) were not saved: this file type cannot hold macros");
    }
  }

  // Every relationship of the workbook part must be in by now; one added later would not reach the
  // file.
  add_part(parts, "xl/_rels/workbook.xml.rels", std::nullopt, relationships_xml(workbook_rels));

  add_part(parts, "docProps/core.xml", kCorePropertiesContentType,
           core_properties_xml(workbook.props, kept_workbook_xml(workbook, "coreProperties")));
  add_part(parts, "docProps/app.xml", kExtendedPropertiesContentType,
           app_properties_xml(workbook.props, kept_workbook_xml(workbook, "appProperties")));

  // The package's entry point: readers find the workbook and the document properties through this
  // list. The kept root relationships come after the three standard ones.
  RelationshipList root_rels;
  add_relationship(root_rels, "officeDocument", kWorkbookPart);
  add_relationship(root_rels, "core-properties", "docProps/core.xml");
  add_relationship(root_rels, "extended-properties", "docProps/app.xml");
  emit_kept_root_rels(root_rels, parts);
  add_part(parts, "_rels/.rels", std::nullopt, relationships_xml(root_rels));

  // The shared strings part is counted in strings, where the sheets are counted in cells.
  sheet_cells["xl/sharedStrings.xml"] = parts.shared_strings.strings().size();
  // Comes after the last part is added, so that the check sees the package as it will be written.
  if (auto st = check_package_readable(parts, sheet_cells); !st) return std::move(st).error();
  // Taken out first, because `parts` is moved away on the next line.
  std::vector<std::string> notices = parts.notices.take();
  auto bytes = write_package(std::move(parts));
  if (!bytes.ok()) return std::move(bytes).error();
  return SavedPackage{std::move(bytes).value(), std::move(notices)};
}

}  // namespace xlsx
