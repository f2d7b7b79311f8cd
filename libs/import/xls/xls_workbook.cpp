/*
 * Turns the bytes of a compound file into a new workbook model, together with the notices to show
 * the user. import_xls drives the work: it opens the stream, checks the leading BOF record, lets
 * read_globals fill one XlsGlobals, reads each worksheet through its entry and attaches the
 * defined names last. XlsGlobals is the shared state, and several of its lists are joined by
 * index, so they have to grow and change in step. Order matters: names are renamed before a
 * formula is decoded, and sheet names are repaired before a sheet is read.
 */
#include "import/xls/xls_workbook.h"

#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "import/cfb/compound_file.h"
#include "model/cell_key.h"
#include "package/notices.h"
#include "xlsx/array_formula.h"
#include "xlsx/implicit_intersection.h"
#include "xlsx/import_names.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/number_formats.h"

namespace imports {

namespace {

// Passing the sheet or shared string limit fails the import. XF records, names and external names
// beyond theirs are left out and reading goes on.
constexpr size_t kMaxXlsSheets = 4'096;
constexpr size_t kMaxXfs = 65'536;
constexpr size_t kMaxNames = 65'536;
constexpr size_t kMaxExternalNames = 65'536;
constexpr uint32_t kMaxSharedStrings = 4'000'000;

constexpr std::string_view kBiff5 =
    "Doded 5.0/95 workbooks (BIFF5) are not supported; save the file as .xlsx in Doded and try again.";
constexpr std::string_view kSummary =
    "Imported from an Doded 97-2003 (.xls) workbook: values, formulas, number formats, the default font, merged "
    "cells, column widths, row heights and defined names were read. Cell fonts, fills, borders, charts, "
    "pictures, comments and other features are not imported yet. Save as .xlsx; saving .xls is not "
    "supported.";

// Indexed by the code that read_xls_names takes from the first character of a built-in name. Codes
// of 14 and above have no entry here and keep their decoded text as the name.
constexpr const char* kBuiltinNames[14] = {
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",         "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder",        "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase",
};

// Position of "_FilterDatabase" in kBuiltinNames, so the two have to change together.
constexpr uint8_t kFilterDatabase = 13;

// Per sheet of the workbook, the sheet filter's criteria while its range is not yet known.
using SheetFilter = std::optional<std::vector<model::ColumnFilter>>;

// The name, size and style of a FONT record; none when it is damaged.
std::optional<model::Font> read_font(BiffRecord& r) {
  // Declarators are evaluated left to right, so these two reads follow the order of the bytes in
  // the record.
  const uint16_t twips = r.u16(), options = r.u16();
  r.u16();  // colour
  const uint16_t weight = r.u16();
  r.skip(6);
  std::string name = r.short_string();
  // The size is in twentieths of a point, so the accepted range is 1 to 409 points.
  if (r.failed() || name.empty() || twips < 20 || twips > 409 * 20) return std::nullopt;
  // Starting from the model's default font keeps a sensible value in each field that is not set
  // below.
  model::Font font = model::style_default().font;
  font.name = std::move(name);
  // A stored 220 gives 11 points.
  font.size = float(twips) / 20.0f;
  font.bold = weight >= 700;
  font.italic = options & 0x02;
  return font;
}

package::XlsxStatus read_globals(BiffStream& records, XlsGlobals& g, XlsCounters& counters,
                                 package::NoticeList& notices) {
  // Reading succeeds both at the record that closes the globals and at the end of the stream.
  for (;;) {
    package::XlsxResult<std::optional<BiffRecord>> next = records.next();
    if (!next) return next.error();
    if (!next->has_value()) return {};
    // Counted before the type is looked at, so records that are skipped use up the limit too.
    if (auto st = count_xls_record(counters); !st) return st;
    BiffRecord& r = **next;
    switch (r.type) {
      case 0x000A:
        return {};
      case 0x000E:
        // The stored flag is inverted: zero turns precision as displayed on.
        g.precision_as_displayed = r.u16() == 0;
        break;
      case 0x0017: {
        const uint16_t count = r.u16();
        // The declared count is cut to the whole 6-byte entries that are left: a count of 10 with
        // 20 bytes remaining reads 3.
        const uint64_t n = std::min<uint64_t>(count, r.remaining() / 6);
        for (uint64_t i = 0; i < n && !r.failed(); ++i) {
          ExternSheet e;
          e.link = r.u16();
          // The casts keep the sign, so a stored 0xFFFF becomes -1.
          e.first = int16_t(r.u16());
          e.last = int16_t(r.u16());
          g.links.extern_sheets.push_back(e);
        }
        break;
      }
      case 0x0018: {
        if (g.names.size() >= kMaxNames) break;
        package::XlsxResult<XlsName> name = read_xls_names(r);
        if (!name) return name.error();
        // defined_names and names grow together, so one index finds the same name in both.
        // rename_cell_like_names depends on this.
        g.links.defined_names.push_back(name->name);
        g.names.push_back(std::move(name).value());
        break;
      }
      case 0x0022:
        g.date1904 = r.u16() == 1;
        break;
      case 0x0031:
        // A font that read_font refuses for its size or empty name leaves the default unset, so
        // the next record of this type is tried. Once one is accepted, later ones are ignored.
        if (!g.default_font) g.default_font = read_font(r);
        break;
      case 0x0023: {
        r.u16();
        r.skip(4);
        std::string name = r.short_string();
        // An external name belongs to the link read most recently before it. With no link yet
        // there is nothing to attach it to, and it is dropped.
        if (!r.failed() && !g.links.links.empty() &&
            g.links.links.back().external_names.size() < kMaxExternalNames)
          g.links.links.back().external_names.push_back(std::move(name));
        break;
      }
      case 0x002F:
        return xls_error(
            "this .xls workbook is password-protected (encrypted). Varnell can't open encrypted .xls files; "
            "remove "
            "the password in Doded and try again.");
      case 0x0085: {
        if (g.sheets.size() >= kMaxXlsSheets) return package::XlsxError::too_large("XLS: too many sheets");
        XlsSheetEntry entry;
        entry.offset = r.u32();
        const uint8_t state = r.u8();
        entry.sheet_type = r.u8();
        entry.name = r.short_string();
        // This break only keeps a half-read entry out of the lists; the check after the switch
        // then returns the error.
        if (r.failed()) break;
        // The offset is what identifies a sheet's substream, so a repeated one would read the same
        // sheet twice under two names.
        if (!g.sheet_offsets.insert(entry.offset).second)
          return xls_error("two sheets point at the same substream");
        // Only the low two bits count: 0 is visible, 1 is hidden, 2 and 3 are both very hidden.
        entry.visibility = (state & 3) == 0   ? model::Visibility::Visible
                           : (state & 3) == 1 ? model::Visibility::Hidden
                                              : model::Visibility::VeryHidden;
        // Entries of every sheet type are added here, so an index into sheet_names matches the one
        // into sheets. repair_sheet_names writes back by that index.
        g.links.sheet_names.push_back(entry.name);
        g.sheets.push_back(std::move(entry));
        break;
      }
      case 0x00E0:
        if (g.xf_formats.size() >= kMaxXfs) break;
        r.u16();
        g.xf_formats.push_back(r.u16());
        // The value is pushed before the read is checked, so one taken from a short record is
        // removed again.
        if (r.failed()) g.xf_formats.pop_back();
        break;
      case 0x00FC: {
        package::XlsxResult<std::vector<std::string>> sst = read_sst(r, counters);
        if (!sst) return sst.error();
        // A later table replaces an earlier one as a whole.
        g.shared_strings = std::move(sst).value();
        break;
      }
      case 0x01AE: {
        r.u16();
        const uint16_t kind = r.u16();
        if (r.failed()) break;
        BiffLink link;
        link.own_workbook = kind == 0x0401;
        link.add_in = kind == 0x3A01;
        // The new link goes to the end, where the external names that follow look for it.
        g.links.links.push_back(std::move(link));
        break;
      }
      case 0x041E: {
        const uint16_t index = r.u16(), count = r.u16();
        const bool wide = r.u8() & 1;
        if (r.failed()) break;
        // Counted in characters, not bytes, since a wide character takes two bytes.
        const uint64_t available = wide ? r.remaining() / 2 : r.remaining();
        // A wide format that declares 10 characters with 12 bytes left yields 6 characters and
        // this notice.
        if (available < count)
          notices.push(
              "Some number formats were shorter than their declared length; the characters present were "
              "kept.");
        std::string code = r.string_chars(uint32_t(std::min<uint64_t>(available, count)), wide);
        if (r.failed()) break;
        if (auto st = count_xls_text(counters, code.size()); !st) return st;
        // When two records share an index, the later one wins.
        g.formats[index] = std::move(code);
        break;
      }
      default:
        break;
    }
    // One check serves every case that leaves the switch with break, so a case may stop early on a
    // short record without reporting it.
    if (r.failed()) return r.error_value();
  }
}

// The workbook's default style: the file's default font where it gives one.
model::Style default_style(const XlsGlobals& g) {
  model::Style style = xlsx::xlsx_default_style();
  if (g.default_font) style.font = *g.default_font;
  return style;
}

// The result has one entry for each XF in xf_formats, in the same order, so an XF's position there
// finds its style. Of the XF itself only the number format is carried over.
XfStyleMap build_styles(const XlsGlobals& g, model::StyleTable& styles) {
  XfStyleMap map;
  map.reserve(g.xf_formats.size());
  for (const uint16_t index : g.xf_formats) {
    std::string_view code = "General";
    // A format defined in the file wins over the built-in one with the same index. An index known
    // to neither stays "General".
    if (auto it = g.formats.find(index); it != g.formats.end()) {
      code = it->second;
    } else if (std::optional<std::string_view> builtin = xlsx::builtin_number_format_code(index)) {
      code = *builtin;
    }
    if (core::ascii_iequals(code, "General")) {
      // Style 0 is the default style that import_xls creates the table with, so that table has to
      // exist before this runs.
      map.push_back(0);
      continue;
    }
    model::Style style = default_style(g);
    style.num_fmt = core::SharedText(code);
    map.push_back(model::intern_style(styles, std::move(style)));
  }
  return map;
}

// Worksheet names made valid and unique before any sheet is read, so that
// formulas name the sheets as the workbook will hold them.
void repair_sheet_names(XlsGlobals& g, package::NoticeList& notices) {
  xlsx::SheetNameIndex taken;
  size_t worksheets = 0;
  for (size_t i = 0; i < g.sheets.size(); ++i) {
    XlsSheetEntry& entry = g.sheets[i];
    // Entries that are not worksheets keep their names, reserve nothing in taken and do not
    // advance the worksheet count.
    if (entry.sheet_type != 0) continue;
    std::string name = xlsx::import_sheet_name(taken, entry.name, worksheets++);
    // A second line of defence: if the repaired name still has a form problem or is already in
    // use, an unused default name takes its place.
    if (model::sheet_name_form_problem(name) || taken.contains(name)) name = taken.unused_default_name();
    taken.add(name);
    if (name != entry.name) {
      notices.push("Some .xls sheet names were shortened or renamed to valid, unique sheet names.");
      entry.name = name;
      // Both copies change together: entry.name becomes the name of the model's sheet, while
      // links.sheet_names is passed to the formula decoder.
      g.links.sheet_names[i] = name;
    }
  }
}

// Whether the formula text `name` reads back as that name.
bool reads_back_as_name(std::string_view name) {
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(name);
  if (!parsed) return false;
  const formula::NameNode* node = parsed->get_if<formula::NameNode>();
  // The comparison is exact, so a name whose spelling the parser changes, even in case only, does
  // not count as reading back.
  return node && node->name == name;
}

// A name of the narrower BIFF grid can read as a cell of today's ("On2" is
// column ON, row 2), so a formula using it would mean the cell. Such a name
// becomes "_On2" ("_" added while that is taken), in its definition and in
// every formula that uses it, before any formula is decoded.
void rename_cell_like_names(XlsGlobals& g, package::NoticeList& notices) {
  std::unordered_set<std::string> taken;
  // Keys are lower-cased because names that differ only in ASCII case are treated as one name
  // here.
  for (const XlsName& n : g.names) taken.insert(core::ascii_to_lower(n.name));
  std::unordered_map<std::string, std::string> renamed;  // lower-case old name -> new name
  for (size_t i = 0; i < g.names.size(); ++i) {
    XlsName& n = g.names[i];
    if (n.builtin || n.name.empty() || reads_back_as_name(n.name)) continue;
    // Names with the same spelling, such as one per sheet scope, share a single entry. The first
    // one picks the new name and the rest reuse it.
    auto [it, fresh] = renamed.try_emplace(core::ascii_to_lower(n.name));
    if (fresh) {
      // If "_on2" is already taken, "On2" becomes "__On2".
      std::string name = "_" + n.name;
      while (taken.count(core::ascii_to_lower(name))) name.insert(0, "_");
      // A candidate that still does not read back stays in the map but is never applied, so it is
      // not reserved either. The checks below test for this again before using an entry.
      if (reads_back_as_name(name)) taken.insert(core::ascii_to_lower(name));
      it->second = std::move(name);
    }
    if (!reads_back_as_name(it->second)) continue;
    n.name = it->second;
    if (i < g.links.defined_names.size()) g.links.defined_names[i] = it->second;
    notices.push("Some defined names read as cell addresses and were renamed with a leading \"_\".");
  }
  // The workbook's own names reached through its own link follow.
  for (BiffLink& link : g.links.links) {
    // Names reached through other links are not this workbook's to rename and stay as they are.
    if (!link.own_workbook) continue;
    for (std::string& name : link.external_names)
      if (auto it = renamed.find(core::ascii_to_lower(name));
          it != renamed.end() && reads_back_as_name(it->second))
        name = it->second;
  }
}

// The sheet filter: its range from the sheet's hidden filter-range name,
// its criteria from the sheet's records. Rows hidden under it are then
// filtered rows, as the file showed them, not rows hidden by hand.
void apply_auto_filter(model::Sheet& sheet, std::string_view range_text,
                       std::vector<model::ColumnFilter> criteria) {
  std::optional<core::RangeRef> range = xlsx::print_area_from_name_text(range_text);
  // A range that cannot be read leaves the sheet without a filter, and the criteria are dropped
  // with it.
  if (!range) return;
  // Both ends are inclusive: columns 2 to 5 give a width of 4, so criteria at offsets 0 to 3 are
  // kept and one at 4 is removed.
  const uint32_t width = range->end.col - range->start.col + 1;
  std::erase_if(criteria, [&](const model::ColumnFilter& c) { return c.first >= width; });
  sheet.autofilter = model::AutoFilter{*range, std::move(criteria)};
}

// Needs the sheets already in wb. entry_sheet is indexed by the sheet's position in the file and
// gives its index in wb.sheets, while filters is indexed by that second number.
void apply_defined_names(const XlsGlobals& g, const std::vector<std::optional<size_t>>& entry_sheet,
                         std::vector<SheetFilter>& filters, model::Workbook& wb,
                         package::NoticeList& notices) {
  for (const XlsName& n : g.names) {
    std::optional<size_t> scope;
    if (n.sheet_index != 0) {
      // sheet_index counts from 1, and 0 means the whole workbook: 3 looks at entry_sheet[2]. A
      // name scoped to a sheet that was skipped goes with it.
      if (n.sheet_index > entry_sheet.size() || !entry_sheet[n.sheet_index - 1]) continue;
      scope = entry_sheet[n.sheet_index - 1];
    }
    BiffFormulaResult decoded = decode_biff_formula(n.formula, n.extra, 0, 0, kBiffNameMode, false, g.links);
    if (const auto* failure = std::get_if<BiffFormulaFailure>(&decoded)) {
      // A name with an empty formula is left out without a notice.
      if (!n.formula.empty())
        notices.push(fmt::format("Some defined names use {} and were skipped.", failure->phrase));
      continue;
    }
    const std::string text = formula::print_formula_string(std::get<formula::Expr>(decoded));
    if (n.builtin) {
      if (scope && n.builtin_index == kFilterDatabase && *scope < filters.size() && filters[*scope]) {
        apply_auto_filter(model::make_sheet_mut(wb.sheets[*scope]), text, std::move(*filters[*scope]));
        // Moving the criteria out leaves the optional engaged, so only the reset marks them as
        // used. A second filter name for the sheet then falls through and is skipped.
        filters[*scope].reset();
        continue;
      }
      // Of the other built-in names only Print_Area (6) and Print_Titles (7) are used, and only
      // with a sheet scope. The rest are dropped without a notice.
      if (!scope || (n.builtin_index != 6 && n.builtin_index != 7)) continue;
      model::PrintSettings& print = model::make_sheet_mut(wb.sheets[*scope]).print;
      if (n.builtin_index == 6) {
        print.print_area = xlsx::print_area_from_name_text(text);
      } else {
        const xlsx::PrintTitles titles = xlsx::print_titles_from_name_text(text);
        print.title_rows = titles.rows;
        print.title_cols = titles.cols;
      }
      continue;
    }
    if (n.macro) {
      notices.push("Macro names were skipped.");
      continue;
    }
    wb.names.mut().push_back(model::DefinedName{n.name, scope, text, std::string(), n.hidden});
  }
}

}  // namespace

bool is_bare_biff_stream(std::string_view bytes) {
  if (bytes.size() < 4) return false;
  // Little-endian: bytes 09 08 10 00 give type 0x0809 and size 16, which is accepted. Going
  // through uint8_t stops a byte of 0x80 or more from being sign-extended.
  const uint16_t type = uint16_t(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8);
  const uint16_t size = uint16_t(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8);
  return (type == 0x0009 || type == 0x0209 || type == 0x0409 || type == 0x0809) && size >= 4 && size <= 20;
}

package::XlsxResult<std::vector<std::string>> read_sst(BiffRecord& r, XlsCounters& counters) {
  r.u32();
  const uint32_t unique = r.u32();
  if (r.failed()) return r.error_value();
  if (unique > kMaxSharedStrings) return package::XlsxError::too_large("XLS: too many shared strings");
  std::vector<std::string> out;
  // The declared count is only a claim, so the reservation is also bounded by the data: 300 bytes
  // left reserve at most 100 strings, whatever the count says.
  out.reserve(std::min<uint64_t>(unique, r.remaining() / 3));
  // Data that ends early between two strings is not an error. The table can therefore be shorter
  // than the declared count, and an index into it needs a bounds check.
  for (uint32_t i = 0; i < unique && r.remaining() > 0; ++i) {
    std::string text = r.rich_string();
    if (r.failed()) return r.error_value();
    // The total in counters runs on across the whole import, so shared strings and number formats
    // draw on one text limit.
    if (auto st = count_xls_text(counters, text.size()); !st) return st.error();
    out.push_back(std::move(text));
  }
  return out;
}

package::XlsxResult<XlsName> read_xls_names(BiffRecord& r) {
  XlsName n;
  const uint16_t options = r.u16();
  r.u8();
  const uint8_t length = r.u8();
  const uint16_t formula_length = r.u16();
  r.skip(2);
  n.sheet_index = r.u16();
  r.skip(4);
  const bool wide = r.u8() & 1;
  if (r.failed()) return r.error_value();
  std::string name = r.string_chars(length, wide);
  if (r.failed()) return r.error_value();
  std::string rest = r.rest();
  // The declared length is cut to the bytes present. With 10 bytes left and a length of 6, the
  // formula gets 6 and extra the other 4.
  const size_t take = std::min<size_t>(formula_length, rest.size());
  n.formula = rest.substr(0, take);
  n.extra = rest.substr(take);
  n.hidden = options & 0x0001;
  // Either of the two bits marks a macro name.
  n.macro = (options & 0x0002) || (options & 0x0008);
  n.builtin = options & 0x0020;
  if (n.builtin) {
    uint32_t first = 0;
    if (!name.empty()) {
      size_t pos = 0;
      // Capping comes before the narrowing to uint8_t. Without it a character of 0x106 would
      // shrink to 6 and pass for Print_Area.
      first = std::min<uint32_t>(uint32_t(core::utf8_next(name, pos)), 255);
    }
    n.builtin_index = uint8_t(first);
    if (first < 14) name = kBuiltinNames[first];
  }
  n.name = std::move(name);
  return n;
}

package::XlsxResult<package::ImportResult> import_xls(std::string_view bytes) {
  XlsCounters counters;
  package::NoticeList notices;
  core::Result<CompoundFile> cfb = open_cfb(bytes);
  if (!cfb) return xls_error(cfb.error());
  core::Result<std::optional<std::string>> stream = read_cfb_stream(*cfb, "Workbook");
  if (!stream) return xls_error(stream.error());
  if (!stream->has_value()) {
    // Some writers name a version-8 stream "Book"; its first record decides.
    if (!has_cfb_stream(*cfb, "Book"))
      return xls_error("the file has no Workbook stream, so it is not an Doded workbook");
    stream = read_cfb_stream(*cfb, "Book");
    if (!stream) return xls_error(stream.error());
  }
  // A view into the string that stream holds, so stream must stay alive and unchanged until the
  // last sheet is read.
  const std::string_view data = **stream;

  BiffStream records(data);
  package::XlsxResult<std::optional<BiffRecord>> first = records.next();
  if (!first) return first.error();
  if (!first->has_value()) return xls_error("empty Workbook stream");
  BiffRecord& bof = **first;
  if (bof.type != kBiffBof) return xls_error("a substream does not start with a BOF record");
  const uint16_t version = bof.u16(), kind = bof.u16();
  if (bof.failed()) return bof.error_value();
  // Tested before the general version check so that this version gets its own message with advice.
  if (version == 0x0500) return xls_error(kBiff5);
  if (version != 0x0600)
    return xls_error("unsupported BIFF version (only Doded 97-2003 BIFF8 files are read)");
  if (kind != 0x0005) return xls_error("the Workbook stream does not start with the workbook globals");

  XlsGlobals g;
  if (auto st = read_globals(records, g, counters, notices); !st) return st.error();
  rename_cell_like_names(g, notices);
  // Fills name_failed and name_single with one entry per name, at the same index as names, before
  // a sheet's formulas are read with these links. The decoded trees are not kept;
  // apply_defined_names decodes again.
  for (const XlsName& n : g.names) {
    const BiffFormulaResult decoded =
        n.formula.empty() ? BiffFormulaResult(BiffFormulaFailure{})
                          : decode_biff_formula(n.formula, n.extra, 0, 0, kBiffNameMode, false, g.links);
    const auto* tree = std::get_if<formula::Expr>(&decoded);
    // An empty formula counts neither as failed nor as giving one value.
    g.links.name_failed.push_back(!n.formula.empty() && !tree ? 1 : 0);
    g.links.name_single.push_back(tree && xlsx::gives_one_value(*tree) ? 1 : 0);
  }

  model::Workbook wb = model::new_workbook_model();
  // The list has to start empty, since its size serves below as the index of the next sheet and
  // its emptiness marks the first one.
  wb.sheets.clear();
  if (g.date1904) wb.date_system = core::DateSystem::D1904;
  wb.styles = model::Cow<model::StyleTable>(model::style_table_new(default_style(g)));
  const XfStyleMap styles = build_styles(g, wb.styles.mut());
  repair_sheet_names(g, notices);

  // Skipped entries stay empty: a worksheet, a chart sheet and a worksheet give 0, none, 1.
  std::vector<std::optional<size_t>> entry_sheet(g.sheets.size());
  std::vector<model::CellKey> dirty;
  std::vector<SheetFilter> filters;
  for (size_t i = 0; i < g.sheets.size(); ++i) {
    const XlsSheetEntry& entry = g.sheets[i];
    if (entry.sheet_type == 1) {
      notices.push("Doded 4.0 macro sheets were skipped.");
      continue;
    }
    if (entry.sheet_type == 2) {
      notices.push("Chart sheets in .xls files are not imported yet and were skipped.");
      continue;
    }
    if (entry.sheet_type != 0) {
      notices.push("VBA modules and other non-worksheet sheets were skipped.");
      continue;
    }
    if (std::optional<std::string> refused = model::validate_sheet_name(wb, entry.name, std::nullopt))
      return xls_error(*refused);
    package::XlsxResult<std::optional<XlsSheetRead>> read =
        read_xls_sheet(data, entry, g, styles, counters, notices);
    // An error ends the whole import, whereas an empty result below skips just this sheet.
    if (!read) return read.error();
    if (!read->has_value()) {
      notices.push("Dialog sheets and unreadable sheets were skipped.");
      continue;
    }
    XlsSheetRead& sheet = **read;
    sheet.sheet.visibility = entry.visibility;
    // Each sheet brings its own calculation settings but the workbook holds one set, so the first
    // sheet kept decides.
    if (wb.sheets.empty()) {
      wb.calc.mode = sheet.calc.mode;
      wb.calc.iterative = sheet.calc.iterative;
      wb.calc.max_iterations = sheet.calc.max_iterations;
      wb.calc.max_change = sheet.calc.max_change;
    }
    for (const auto& [row, col] : sheet.array_masters)
      dirty.push_back(model::CellKey{wb.sheets.size(), row, col});
    // Taken before the sheet is added, when the size is still the index the sheet is about to get.
    // The filter is pushed in the same pass to keep filters in step with wb.sheets.
    entry_sheet[i] = wb.sheets.size();
    filters.push_back(std::move(sheet.auto_filter));
    wb.sheets.emplace_back(std::move(sheet.sheet));
  }
  if (wb.sheets.empty()) return xls_error("the workbook has no worksheets Varnell can read");
  wb.calc.precision_as_displayed = g.precision_as_displayed;
  // Waits until all sheets are in place, because a name may be scoped to any of them.
  apply_defined_names(g, entry_sheet, filters, wb, notices);
  xlsx::settle_placed_intersections(wb);

  // Stays 0 when no sheet is visible.
  wb.active_sheet = 0;
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    if (wb.sheets[i]->visibility == model::Visibility::Visible) {
      wb.active_sheet = i;
      break;
    }
  }
  if (!dirty.empty())
    wb.load_dirty_cells = std::make_shared<const std::vector<model::CellKey>>(std::move(dirty));
  std::vector<std::string> texts = notices.take();
  texts.insert(texts.begin(), std::string(kSummary));
  return package::ImportResult{std::move(wb), std::move(texts)};
}

}  // namespace imports
