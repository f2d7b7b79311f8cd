/*
 * Builds a model::Workbook, with its notices, from the bytes of a package. import_xlsx runs the
 * steps in a fixed order: workbook part and relationships first, then styles, theme, shared
 * strings and settings, then the sheets, then defined names, macros and the parts kept for a save,
 * and last the passes that rework formulas over the finished sheets. The steps share one
 * ImportContext, which gathers lookup tables, notices and per-sheet lists that read_sheets empties
 * between sheets. Steps that return a status can end the import; the others go on, with or without
 * a notice.
 */
#include "xlsx/import_xlsx.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "model/cell_key.h"
#include "model/table.h"
#include "package/package.h"
#include "package/relationship_index.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_reader.h"
#include "xlsx/cell_pictures_reader.h"
#include "xlsx/document_properties.h"
#include "xlsx/drawing/modelled_anchors.h"
#include "xlsx/dynamic_marks.h"
#include "xlsx/feature_bags.h"
#include "xlsx/implicit_intersection.h"
#include "xlsx/import_context.h"
#include "xlsx/import_names.h"
#include "xlsx/kept_rich_values.h"
#include "xlsx/kept_sheet_properties.h"
#include "xlsx/lambda_respell.h"
#include "xlsx/passthrough.h"
#include "xlsx/passthrough_capture.h"
#include "xlsx/pivot/pivot_table_reader.h"
#include "xlsx/protection_reader.h"
#include "xlsx/shared_strings.h"
#include "xlsx/slicer/slicer_reader.h"
#include "xlsx/style_table_build.h"
#include "xlsx/styles_reader.h"
#include "xlsx/table_header_cells.h"
#include "xlsx/table_query.h"
#include "xlsx/theme_reader.h"
#include "xlsx/workbook_part.h"
#include "xlsx/worksheet_reader.h"

namespace xlsx {

namespace {

constexpr std::string_view kDefaultWorkbookPart = "xl/workbook.xml";
// 512 MiB, given to read_part_bytes for the macro project alone; the theme goes by kMaxPartBytes.
constexpr uint64_t kMaxVbaProjectBytes = 536'870'912;

// The name is that of the part really read, which may be the default and not the one asked for.
// The relationships and the workbook capture are looked up by it, so it has to travel with the
// root.
struct WorkbookPart {
  std::string name;
  XmlElement root;
};

// Reads the named part and falls back to the default one when the named part is missing. A part
// that is there but cannot be read is an error at once, with no fallback.
XlsxResult<WorkbookPart> read_workbook_part(Package& package, std::string name) {
  auto read = read_part_xml(package, name);
  if (!read.ok()) return std::move(read).error();
  if (!read->has_value()) {
    // The second test keeps a missing default part from being asked for twice.
    if (has_part(package, kDefaultWorkbookPart) && name != kDefaultWorkbookPart) {
      name = std::string(kDefaultWorkbookPart);
      read = read_part_xml(package, name);
      if (!read.ok()) return std::move(read).error();
      if (!read->has_value()) return XlsxError::invalid("no workbook part");
    } else if (has_part(package, "content.xml")) {
      // Looked at only after the workbook part was not found, so a package with a workbook part
      // that also holds a content.xml is still read.
      return XlsxError::invalid("this is an OpenDocument file, not XLSX");
    } else {
      return XlsxError::invalid("no workbook part");
    }
  }
  XmlElement root = std::move(**read);
  if (root.name != "workbook") {
    // The name comes from the file: control bytes (a part in UTF-32 shows
    // NULs here) would make the message unreadable.
    std::string shown = root.name;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return XlsxError::invalid(fmt::format("unexpected root element <{}> in workbook part", shown));
  }
  return WorkbookPart{std::move(name), std::move(root)};
}

// The styles part: the style table and the file-index map, the differential
// formats, the palette, the custom number formats and the named styles.
XlsxStatus read_styles_step(ImportContext& context, const std::vector<Relationship>& rels,
                            model::Workbook& wb) {
  // Stays empty when there is no property bag part. It is filled before the styles are read
  // because read_styles takes the flags as input.
  std::vector<bool> checkbox_flags;
  if (const Relationship* bags = relationship_by_type(rels, "FeaturePropertyBag")) {
    auto root = read_related_xml(context, bags->target);
    if (!root.ok()) return std::move(root).error();
    if (root->has_value()) checkbox_flags = read_feature_property_bags(**root);
  }
  const Relationship* styles = relationship_by_type(rels, "styles");
  // Without the part the context keeps the style tables it was constructed with, and the import
  // goes on.
  if (!styles) {
    push_notice(context, "no styles part");
    return {};
  }
  auto root = read_related_xml(context, styles->target);
  if (!root.ok()) return std::move(root).error();
  if (!root->has_value()) return {};
  StylesPart part = read_styles(**root, checkbox_flags);
  BuiltStyleTable built = build_style_table(part.cell_xfs);
  // The table stays in the context while the sheets are read; import_xlsx moves it into the
  // workbook afterwards.
  context.styles = std::move(built.table);
  context.xf_map = std::move(built.xf_map);
  context.dxfs = std::move(part.dxfs);
  context.fonts = std::move(part.fonts);
  context.table_styles = std::move(part.table_styles);
  context.palette = std::move(part.palette);
  context.num_fmts = std::move(part.num_fmts);
  wb.cell_styles = model::Cow<std::vector<model::NamedCellStyle>>(std::move(part.cell_styles));
  return {};
}

// Maps person ids to display names. A missing or unreadable part leaves the map empty without a
// notice, an entry lacking either attribute is passed over, and the last entry wins when an id is
// repeated.
void read_persons(ImportContext& context, const std::vector<Relationship>& rels) {
  const Relationship* rel = relationship_by_type(rels, "person");
  if (!rel) return;
  auto root = read_part_xml(context.package, rel->target);
  if (!root.ok() || !root->has_value()) return;
  for (const XmlElement& person : (*root)->children) {
    if (person.name != "person") continue;
    auto id = attr(person, "id");
    auto display = attr(person, "displayName");
    if (id && display) context.persons.insert_or_assign(std::string(*id), std::string(*display));
  }
}

// full_calc_on_load is written only when there is a calcPr element, so the caller has to set its
// starting value.
void read_workbook_settings(ImportContext& context, const XmlElement& workbook, model::Workbook& wb,
                            bool& full_calc_on_load) {
  if (const XmlElement* pr = child(workbook, "workbookPr"); pr && attr_bool_or(*pr, "date1904", false)) {
    // The date system is held twice: in the context for the steps that still have to read, and in
    // the workbook for the model.
    context.date1904 = true;
    wb.date_system = core::DateSystem::D1904;
  }
  if (const XmlElement* calc = child(workbook, "calcPr"))
    full_calc_on_load = read_calc_settings(*calc, wb.calc);
  if (const XmlElement* protection = child(workbook, "workbookProtection")) {
    wb.protected_structure = attr_bool_or(*protection, "lockStructure", false);
    // The password is read only when the structure is locked; otherwise the workbook keeps none
    // from this element.
    if (wb.protected_structure) wb.structure_password = read_protection(*protection, "workbook");
  }
}

// The workbook's theme; the part itself is kept for writing back while the
// theme stays as read (the pictures of its fills are kept by the capture).
XlsxStatus read_theme_step(ImportContext& context, const std::vector<Relationship>& rels, model::Workbook& wb,
                           std::shared_ptr<const KeptTheme>& kept) {
  const Relationship* rel = relationship_by_type(rels, "theme");
  if (!rel || rel->external) return {};
  // The raw bytes are fetched instead of a parsed tree, because the same bytes are kept for
  // writing back.
  auto bytes = read_part_bytes(context.package, rel->target, kMaxPartBytes);
  if (!bytes) {
    // Only a part over the limit ends the import here. Any other read error leaves the workbook's
    // theme as it was and kept null.
    if (bytes.error().is_too_large()) return std::move(bytes).error();
    push_notice(context, fmt::format("skipped {}: {}", rel->target, xlsx_error_text(bytes.error())));
    return {};
  }
  if (!bytes->has_value()) {
    push_notice(context, fmt::format("missing part {}", rel->target));
    return {};
  }
  auto root = parse_xml(**bytes);
  if (!root) {
    push_notice(context, fmt::format("skipped {}: {}: {}", rel->target, rel->target, root.error().text));
    return {};
  }
  wb.theme = model::Cow<model::Theme>(read_theme(*root));
  // Needed for the flag in KeptTheme that says whether the theme part has relationships of its
  // own. Broken relationships end the import even though the theme was parsed.
  auto own = read_relationships(context.package, rel->target);
  if (!own) return std::move(own).error();
  // The bytes are moved out last, after the parse has used them. The theme as read is stored
  // beside them, so that a later change to the workbook's theme can be told from it.
  kept = std::make_shared<const KeptTheme>(KeptTheme{std::move(**bytes), *wb.theme, !own->empty()});
  return {};
}

// A missing or unknown state counts as visible: an empty optional equals neither text.
model::Visibility sheet_visibility(const XmlElement& entry) {
  auto state = attr(entry, "state");
  if (state == "hidden") return model::Visibility::Hidden;
  if (state == "veryHidden") return model::Visibility::VeryHidden;
  return model::Visibility::Visible;
}

// Each entry of the sheets element adds exactly one item to context.sheet_index_map, the model
// index or none, because other parts of the workbook name sheets by their place in the file. A
// worksheet, a chart sheet and a worksheet give 0, none, 1. A new way to skip an entry must add
// its empty item too, or every later sheet is looked up one place off.
XlsxStatus read_sheets(ImportContext& context, const XmlElement& workbook,
                       const std::vector<Relationship>& rels, model::Workbook& wb,
                       std::vector<model::CellKey>& pending) {
  PivotReadContext pivots = read_pivot_cache_ids(workbook, rels);
  std::vector<XmlElement> entries;
  if (const XmlElement* sheets = child(workbook, "sheets"))
    entries = collect_children_named(*sheets, "sheet");
  SheetNameIndex taken(wb);
  const package::RelationshipIndex rels_by_id(rels);
  for (size_t p = 0; p < entries.size(); ++p) {
    const XmlElement& entry = entries[p];
    std::string written(attr(entry, "name").value_or(""));
    // This is the relationship id that leads to the part, not the sheetId attribute.
    auto id = attr(entry, "id");
    const Relationship* rel = id ? rels_by_id.find(*id) : nullptr;
    if (!rel) {
      push_notice(context, fmt::format("sheet \"{}\" has no part; skipped", written));
      context.sheet_index_map.emplace_back();
      continue;
    }
    // Chart sheets are left out of wb.sheets without a notice from this loop.
    if (rel->type == "chartsheet") {
      context.sheet_index_map.emplace_back();
      continue;
    }
    if (rel->type != "worksheet") {
      // The capture keeps macro and dialog sheets for the save, or says why not.
      const bool kept =
          rel->type == "xlMacrosheet" || rel->type == "xlIntlMacrosheet" || rel->type == "dialogsheet";
      push_notice(context,
                  kept ? fmt::format("sheet \"{}\" is a {}: it is not shown, and a save writes it back",
                                     written, rel->type)
                       : fmt::format("sheet \"{}\" is a {} and was skipped", written, rel->type));
      context.sheet_index_map.emplace_back();
      continue;
    }
    // The position counts skipped entries as well, so a blank name in the third entry becomes
    // "Sheet3" even if the second was a chart sheet. The name is added before the part is read,
    // which keeps it taken when the read fails.
    std::string name = import_sheet_name(taken, written, p);
    taken.add(name);
    // read_worksheet leaves its findings for one sheet in these fields. What an earlier sheet
    // left, above all one that failed halfway, would otherwise be credited to this one.
    context.pending_cells.clear();
    context.sheet_dynamic_cells.clear();
    context.sheet_value_metadata.clear();
    context.table_queries = Passthrough{};
    context.sheet_kept_xml.clear();
    context.sheet_phonetic.reset();
    auto read = read_worksheet(context, rel->target, name);
    std::optional<model::Sheet> sheet;
    if (read.ok()) {
      sheet.emplace(std::move(read).value());
      // These pieces join the list before with_kept_xml hands it to the passthrough below; added
      // later they would be lost.
      for (KeptXml& piece :
           capture_x14_formats(context.package, rel->target, sheet->cells.len(), context.x14_cf_unmodelled))
        context.sheet_kept_xml.push_back(std::move(piece));
      // This assignment replaces the sheet's passthrough, so it comes before the with_ calls that
      // extend it. It works from the inside out: capture the parts, drop the drawing anchors the
      // model holds itself, then add the table queries.
      sheet->passthrough = with_table_queries(
          drop_modelled_anchors(capture_sheet_passthrough(context.passthrough.types, context.package,
                                                          rel->target, name, context.passthrough.kept_names,
                                                          context.notices, context.slicers.modelled_rel_ids,
                                                          sheet->cells.len(), context.sheet_drawings),
                                context.sheet_drawings, context.passthrough.kept_names),
          context.table_queries);
      std::vector<core::CellRef> marked;
      // The marks live in the sheet's own passthrough, so they carry row and column but no sheet
      // index. The workbook-wide list further down does need the index.
      marked.reserve(context.sheet_dynamic_cells.size());
      for (const PendingCell& cell : context.sheet_dynamic_cells) marked.push_back({cell.row, cell.col});
      sheet->passthrough = with_dynamic_marks(std::move(sheet->passthrough), std::move(marked));
      sheet->passthrough = with_kept_xml(std::move(sheet->passthrough), context.sheet_kept_xml);
      sheet->passthrough =
          with_phonetic_settings(std::move(sheet->passthrough), std::move(context.sheet_phonetic));
      // A PivotTable that cannot be read costs only the pivots: the sheet and its cells stay. A
      // part that is too large still ends the import.
      auto read_pivots = read_pivot_table(context, pivots, rel->target, name);
      if (read_pivots) {
        sheet->pivots = std::move(read_pivots).value();
      } else {
        if (read_pivots.error().is_too_large()) return std::move(read_pivots).error();
        push_notice(context, fmt::format("PivotTables on sheet \"{}\" could not be read: {}", name,
                                         xlsx_error_text(read_pivots.error())));
      }
    } else {
      if (read.error().is_too_large()) return std::move(read).error();
      push_notice(context,
                  fmt::format("sheet \"{}\" could not be read: {}", name, xlsx_error_text(read.error())));
      // The failed sheet is listed by name and replaced by an empty one, so the indexes of the
      // sheets after it and the references to its name still hold.
      context.unread_sheets.emplace_back(name);
      sheet.emplace(model::sheet_new(name));
      // Cells listed while the part was partly read do not exist in the empty sheet.
      context.pending_cells.clear();
    }
    sheet->visibility = sheet_visibility(entry);
    // The index this sheet gets when it is appended at the end of the loop. Nothing may be added
    // to wb.sheets in between, since the cell lists below are stored under it.
    const size_t index = wb.sheets.size();
    // Grown once for the sheet, and geometrically over many sheets.
    if (const size_t needed = pending.size() + context.pending_cells.size(); needed > pending.capacity())
      pending.reserve(std::max(needed, 2 * pending.capacity()));
    for (const PendingCell& cell : context.pending_cells) pending.push_back({index, cell.row, cell.col});
    context.pending_cells.clear();
    if (read.ok()) {
      for (const PendingCell& cell : context.sheet_dynamic_cells)
        context.dynamic_cells.push_back({index, cell.row, cell.col});
      if (!context.sheet_value_metadata.empty())
        context.value_metadata_cells.emplace_back(index, std::move(context.sheet_value_metadata));
    }
    context.sheet_value_metadata.clear();
    context.sheet_dynamic_cells.clear();
    context.sheet_index_map.emplace_back(index);
    wb.sheets.emplace_back(std::move(*sheet));
  }
  return {};
}

// The macro project is kept for the next save and never run.
XlsxStatus read_vba_project(ImportContext& context, const std::vector<Relationship>& rels,
                            model::Workbook& wb) {
  const Relationship* rel = relationship_by_type(rels, "vbaProject");
  if (!rel) return {};
  // A project over the limit ends the import, while one that cannot be read for another reason is
  // dropped with a notice.
  auto bytes = read_part_bytes(context.package, rel->target, kMaxVbaProjectBytes);
  if (!bytes.ok()) {
    if (bytes.error().is_too_large()) return std::move(bytes).error();
    push_notice(context, fmt::format("macros (VBA project) could not be read and were dropped: {}",
                                     xlsx_error_text(bytes.error())));
    return {};
  }
  if (!bytes->has_value()) {
    push_notice(context, "macros (VBA project) reference a missing part and were dropped");
    return {};
  }
  const std::string& data = **bytes;
  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(data.begin(), data.end());
  // Pushed on success too, so that the user learns that the file carries macros.
  push_notice(context, "macros (VBA project) were kept but not executed");
  return {};
}

// Rich values the model does not hold are kept for the save, once the
// cells hold their final formulas; beside pictures in cells, which bring
// their own rich-value parts, they are saved as plain values.
void keep_cell_rich_values(ImportContext& context, std::string_view workbook_part, model::Workbook& wb) {
  // One picture in a cell on any sheet decides for the whole workbook.
  const bool pictures = std::any_of(wb.sheets.begin(), wb.sheets.end(),
                                    [](const model::SheetSlot& s) { return !s->cell_pictures->empty(); });
  if (pictures) {
    wb.passthrough = with_left_out(std::move(wb.passthrough), std::string(kRichValuesLeftOutNotice));
    return;
  }
  wb.passthrough = keep_rich_values(std::move(wb.passthrough), context.passthrough.types, context.package,
                                    workbook_part, context.passthrough.kept_names, context.notices);
  const size_t known = wb.passthrough->rich_value_blocks.size();
  // No block was kept, so the metadata of the cells would have nothing to point to.
  if (known == 0) return;
  for (const auto& [index, cells] : context.value_metadata_cells) {
    // The index was stored by read_sheets and still fits, as sheets are only appended during the
    // import.
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[index]);
    sheet.passthrough = with_value_metadata(std::move(sheet.passthrough), sheet, cells, known);
  }
}

}  // namespace

model::Style xlsx_default_style() { return model::style_default(); }

XlsxResult<ImportResult> import_xlsx(std::string_view bytes) {
  auto opened = open_package(bytes);
  if (!opened.ok()) return std::move(opened).error();
  ImportContext context(std::move(opened).value());

  // The empty name asks for the relationships of the package itself, which lead to the workbook
  // part and the document properties.
  auto root_rels = read_relationships(context.package, "");
  if (!root_rels.ok()) return std::move(root_rels).error();
  const Relationship* office = relationship_by_type(*root_rels, "officeDocument");
  auto part =
      read_workbook_part(context.package, office ? office->target : std::string(kDefaultWorkbookPart));
  if (!part.ok()) return std::move(part).error();
  // A reference into part, which therefore has to stay alive and unmoved until the import ends.
  const XmlElement& workbook = part->root;
  // Read ahead of the sheets because each sheet's capture takes the content types.
  context.passthrough.types = read_content_types(context.package);

  auto rels_read = read_relationships(context.package, part->name);
  if (!rels_read.ok()) return std::move(rels_read).error();
  const std::vector<Relationship>& rels = *rels_read;

  auto pictures = read_cell_pictures(context, rels);
  // A failure here costs only the pictures in cells; the import goes on with a notice.
  if (pictures.ok()) {
    context.cell_pictures = std::move(pictures).value();
  } else {
    push_notice(context, cell_picture_failure_notice(pictures.error()));
  }

  model::Workbook wb = model::new_workbook_model();
  // Emptied so that the first sheet of the file gets index 0 and its name is not made unique
  // against a sheet the file does not have.
  wb.sheets.clear();

  // Cells refer to styles and shared strings by index, so these tables have to be complete before
  // read_sheets runs.
  if (auto st = read_styles_step(context, rels, wb); !st) return std::move(st).error();
  std::shared_ptr<const KeptTheme> kept_theme;
  if (auto st = read_theme_step(context, rels, wb, kept_theme); !st) return std::move(st).error();
  if (auto st = read_shared_strings(context, rels); !st) return std::move(st).error();
  read_persons(context, rels);

  bool full_calc_on_load = false;
  read_workbook_settings(context, workbook, wb, full_calc_on_load);
  // A place among the file's sheet entries, not yet a model index; the map translates it once the
  // sheets are read.
  const size_t active_tab = read_active_tab(workbook);

  // Must come before the sheets: their capture is given the relationship ids of the slicers that
  // the model holds.
  if (auto st = read_table_slicer_caches(context, workbook, rels); !st) return std::move(st).error();
  std::vector<model::CellKey> pending;
  if (auto st = read_sheets(context, workbook, rels, wb, pending); !st) return std::move(st).error();
  // Also reached when the file has only chart, macro or dialog sheets. The added sheet gets no
  // entry in the map, as no entry of the file stands for it.
  if (wb.sheets.empty()) {
    push_notice(context, "the workbook has no worksheets; added an empty sheet");
    wb.sheets.emplace_back(model::sheet_new("Sheet1"));
  }
  const SheetIndexMap& map = context.sheet_index_map;
  // With a map of 0, none, 1, tab 2 opens model sheet 1, while tab 1 has no model sheet and falls
  // back to 0, as does a tab past the end.
  wb.active_sheet = active_tab < map.size() && map[active_tab] ? *map[active_tab] : 0;

  ChartNames chart_names;
  // Follows the sheets because it needs the finished map. The chart names it sets aside are
  // resolved last, after the names of modelled slicer caches have gone from the workbook.
  read_defined_names(workbook, map, wb, chart_names);
  drop_modelled_slicer_cache_names(context.slicers, wb);
  resolve_chart_names(wb, chart_names);

  read_document_properties(context.package, *root_rels, wb.props);
  if (auto st = read_vba_project(context, rels, wb); !st) return std::move(st).error();
  // One flag for each sheet entry of the file, in file order, telling the capture which entries
  // became model sheets.
  std::vector<bool> loaded;
  for (const auto& entry : map) loaded.push_back(entry.has_value());
  // Sets the workbook's passthrough anew, so whatever adds to it has to come after this line.
  wb.passthrough = capture_workbook_passthrough(
      context.passthrough.types, context.package, part->name, workbook, loaded,
      context.passthrough.kept_names, context.notices, modelled_slicer_cache_rel_ids(context.slicers));
  if (kept_theme || !context.rich_strings.empty() || context.table_styles) {
    // The passthrough is extended on a copy that then replaces it, and a fresh one is made when
    // the capture gave none.
    auto record =
        wb.passthrough ? std::make_shared<Passthrough>(*wb.passthrough) : std::make_shared<Passthrough>();
    if (kept_theme) record->theme = std::move(kept_theme);
    record->table_styles = std::move(context.table_styles);
    if (!context.rich_strings.empty()) {
      auto rich = std::make_shared<std::unordered_map<std::string, std::string>>();
      // A text held both with runs and without is kept with its runs. The
      // phonetic settings name their font by its place in the record's list.
      std::vector<model::Font>& fonts = record->phonetic_fonts;
      // Turns a font index of the file into a place in the record's list, adding the font on first
      // use. Ids 3, 7, 3 with two different fonts give 0, 1, 0, and equal fonts under different
      // ids share a place. An id past the end takes the file's first font, or a default one if the
      // file has none.
      const auto kept_font = [&](uint32_t id) {
        const model::Font font = id < context.fonts.size()   ? context.fonts[id]
                                 : context.fonts.empty() ? model::Font{}
                                                         : context.fonts.front();
        const auto found = std::find(fonts.begin(), fonts.end(), font);
        if (found != fonts.end()) return uint32_t(found - fonts.begin());
        fonts.push_back(font);
        return uint32_t(fonts.size() - 1);
      };
      for (RichItem& item : context.rich_strings) {
        // The font numbers are rewritten before the XML is moved into the map. emplace keeps the
        // first entry, so of two items with the same text the later one's runs are not stored.
        renumber_phonetic_fonts(item.inner_xml, kept_font);
        rich->emplace(std::string(item.text.view()), std::move(item.inner_xml));
      }
      record->rich_strings = std::move(rich);
    }
    wb.passthrough = std::move(record);
  }

  respell_lambda_calls(wb);
  // Moved only now that the sheets are read; from here on context.styles must not be used.
  wb.styles = model::Cow<model::StyleTable>(std::move(context.styles));
  adopt_header_cell_names(wb, context.notices);
  // The cells were gathered in reading order; make_intersections_explicit is handed them sorted.
  std::sort(context.dynamic_cells.begin(), context.dynamic_cells.end());
  make_intersections_explicit(wb, context.dynamic_cells);
  // Has to stay below the passes that respell lambda calls and intersections, since it relies on
  // the formulas being final.
  if (context.rich_values_left_out) keep_cell_rich_values(context, part->name, wb);
  // This notice and the two below are recorded in the passthrough, not in context.notices, so they
  // are not among the notices returned here.
  if (context.inline_text_formats_left_out)
    wb.passthrough = with_left_out(std::move(wb.passthrough), std::string(kInlineTextFormatsLeftOutNotice));
  if (context.picture_looks_left_out)
    wb.passthrough = with_left_out(std::move(wb.passthrough), std::string(kPictureLooksLeftOutNotice));
  if (context.picture_extensions_left_out)
    wb.passthrough = with_left_out(std::move(wb.passthrough), std::string(kPictureExtensionsLeftOutNotice));
  // When the file asks for a full calculation on load, the list of single cells is not handed
  // over. Otherwise it is set even when empty.
  if (!full_calc_on_load) {
    wb.load_dirty_cells = std::make_shared<const std::vector<model::CellKey>>(std::move(pending));
  }
  // The notices are taken last, so that those of every step above are included.
  return ImportResult{std::move(wb), context.notices.take(), std::move(context.unread_sheets)};
}

}  // namespace xlsx
