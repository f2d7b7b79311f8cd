#pragma once

// Building binary workbook packages for tests and benchmarks: framed
// records, the string structures, a package with its content types and
// relationships, and a model workbook's values written as such a package.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/unicode_text.h"
#include "import/tests/biff_writer.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "package/zip/zip_writer.h"

namespace imports::testing {

// Bytes as hex, for test messages.
inline std::string hex_of(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size() && i < 64; ++i) {
    out.push_back(kDigits[uint8_t(bytes[i]) >> 4]);
    out.push_back(kDigits[uint8_t(bytes[i]) & 15]);
  }
  return bytes.size() > 64 ? out + "..." : out;
}

// A value as tests show it.
inline std::string describe_value(const core::Value& v) {
  if (v.is_number()) return std::to_string(v.as_number());
  if (v.is_text()) return "'" + std::string(v.as_text()) + "'";
  if (v.is_bool()) return v.as_bool() ? "TRUE" : "FALSE";
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  return v.is_empty() ? "(none)" : "(array)";
}

// One record: the type in one or two bytes, the size in one to four.
inline std::string xlsb_record(uint16_t id, const std::string& payload = {}) {
  Bytes b;
  if (id < 0x80) {
    b.u8(uint8_t(id));
  } else {
    b.u8(uint8_t((id & 0x7F) | 0x80)).u8(uint8_t(id >> 7));
  }
  uint32_t size = uint32_t(payload.size());
  do {
    const uint8_t low = size & 0x7F;
    size >>= 7;
    b.u8(size ? low | 0x80 : low);
  } while (size);
  return b.raw(payload);
}

inline std::string utf16le(std::string_view utf8) {
  std::string out;
  out.reserve(2 * utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    if (uint8_t(utf8[pos]) < 0x80) {
      out.push_back(utf8[pos++]);
      out.push_back('\0');
      continue;
    }
    char32_t c = core::utf8_next(utf8, pos);
    auto unit = [&](uint32_t u) { out += Bytes().u16(uint16_t(u)).str(); };
    if (c >= 0x10000) {
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

// A length-prefixed UTF-16 string.
inline std::string wide(std::string_view utf8) {
  const std::string units = utf16le(utf8);
  return Bytes().u32(uint32_t(units.size() / 2)).raw(units);
}
inline std::string null_wide() { return Bytes().u32(0xFFFFFFFF); }
// A rich string without formatting or phonetic runs.
inline std::string rich(std::string_view utf8) { return Bytes().u8(0).raw(wide(utf8)); }

inline std::string begin_book() { return xlsb_record(131); }
inline std::string end_book() { return xlsb_record(132); }
inline std::string sheet_entry(std::string_view name, std::string_view rel_id, uint32_t state = 0,
                               uint32_t tab_id = 1) {
  return xlsb_record(156, Bytes().u32(state).u32(tab_id).raw(wide(rel_id)).raw(wide(name)));
}
inline std::string sheet_list(const std::string& entries) {
  return xlsb_record(143) + entries + xlsb_record(144);
}

inline std::string row_header(uint32_t row) {
  return xlsb_record(0, Bytes().u32(row).u32(0).u16(0).u8(0).u8(0).u8(0).u32(0));
}
// A cell record: column, style and flags, then the value's fields.
inline std::string cell(uint16_t id, uint32_t col, const std::string& value = {}) {
  return xlsb_record(id, Bytes().u32(col).u32(0).raw(value));
}
inline std::string number_cell(uint32_t col, double d) { return cell(5, col, Bytes().f64(d)); }
// The formula part of a formula cell: flags, tokens (one reference) and no extra data.
inline std::string formula_tail(uint32_t token_bytes = 7) {
  return Bytes().u16(0).u32(token_bytes).raw(std::string(token_bytes, '\x24')).u32(0);
}
inline std::string merge_cell(uint32_t r1, uint32_t r2, uint32_t c1, uint32_t c2) {
  return xlsb_record(176, Bytes().u32(r1).u32(r2).u32(c1).u32(c2));
}
// A worksheet part around the records of its cell data, and what follows it.
inline std::string sheet_part(const std::string& data, const std::string& after = {}) {
  return xlsb_record(129) + xlsb_record(145) + data + xlsb_record(146) + after + xlsb_record(130);
}
inline std::string shared_strings_part(const std::vector<std::string>& texts) {
  std::string out = xlsb_record(159, Bytes().u32(uint32_t(texts.size())).u32(uint32_t(texts.size())));
  for (const std::string& t : texts) out += xlsb_record(19, rich(t));
  return out + xlsb_record(160);
}

struct XlsbSheetSpec {
  std::string name;
  std::string part;    // the worksheet part's records
  uint32_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  std::string rel_type = "worksheet";
};

struct XlsbBookSpec {
  std::vector<XlsbSheetSpec> sheets;
  std::optional<std::vector<std::string>> shared_strings;
  std::string workbook_extra;  // records after the sheet list
};

inline std::string xlsb_part_name(size_t i) { return "xl/worksheets/sheet" + std::to_string(i + 1) + ".bin"; }

// The workbook part of a book: begin, the sheet list, any extra records, end.
inline std::string workbook_part(const XlsbBookSpec& book) {
  std::string entries;
  for (size_t i = 0; i < book.sheets.size(); ++i)
    entries += sheet_entry(book.sheets[i].name, "rId" + std::to_string(i + 1), book.sheets[i].state,
                           uint32_t(i + 1));
  return begin_book() + sheet_list(entries) + book.workbook_extra + end_book();
}

// The package of a book; `parts` replaces or adds parts by name.
inline std::string xlsb_package(const XlsbBookSpec& book,
                                const std::vector<std::pair<std::string, std::string>>& parts = {}) {
  std::vector<std::pair<std::string, std::string>> files;
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-excel.sheet.binary.macroEnabled.main\"/>"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
  std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    const std::string part = xlsb_part_name(i);
    const bool worksheet = book.sheets[i].rel_type == "worksheet";
    types += "<Override PartName=\"/" + part + "\" ContentType=\"application/vnd.ms-excel." +
             (worksheet ? std::string("worksheet") : book.sheets[i].rel_type) + "\"/>";
    rels += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + ns + book.sheets[i].rel_type +
            "\" Target=\"worksheets/sheet" + std::to_string(i + 1) + ".bin\"/>";
    files.emplace_back(part, book.sheets[i].part);
  }
  if (book.shared_strings) {
    types +=
        "<Override PartName=\"/xl/sharedStrings.bin\" "
        "ContentType=\"application/vnd.ms-excel.sharedStrings\"/>";
    rels += "<Relationship Id=\"rIdS\" Type=\"" + ns + "sharedStrings\" Target=\"sharedStrings.bin\"/>";
    files.emplace_back("xl/sharedStrings.bin", shared_strings_part(*book.shared_strings));
  }
  types += "</Types>";
  rels += "</Relationships>";
  files.emplace_back("[Content_Types].xml", types);
  files.emplace_back("_rels/.rels",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                     "Id=\"rId1\" Type=\"" +
                         ns + "officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>");
  files.emplace_back("xl/_rels/workbook.bin.rels", rels);
  files.emplace_back("xl/workbook.bin", workbook_part(book));
  for (const auto& [name, data] : parts) {
    bool replaced = false;
    for (auto& f : files)
      if (f.first == name) {
        f.second = data;
        replaced = true;
      }
    if (!replaced) files.emplace_back(name, data);
  }
  package::ZipWriter zip;
  for (const auto& [name, data] : files) (void)zip.add_entry(name, data);
  return zip.finish().value();
}

// The values of a workbook's sheets as a binary workbook: integers that fit
// as RK numbers, other numbers as doubles, texts through the shared-string
// table (each distinct text once), booleans and errors; formulas give their
// cached values. Merged ranges follow each sheet's data.
inline std::string workbook_as_xlsb(const model::Workbook& wb) {
  static constexpr uint8_t kErrorBytes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};
  XlsbBookSpec book;
  std::vector<std::string> shared;
  std::unordered_map<std::string, uint32_t> index;
  for (const auto& slot : wb.sheets) {
    const model::Sheet& sheet = *slot;
    std::string data;
    std::optional<uint32_t> row;
    if (const std::optional<core::RangeRef> used = model::used_range(sheet)) {
      for (model::CellCursor c(sheet.cells, *used); !c.done(); c.advance()) {
        const core::Value v = model::cell_value(sheet, c.row(), c.col());
        if (v.is_empty() || v.is_array()) continue;
        if (row != c.row()) {
          data += row_header(c.row());
          row = c.row();
        }
        if (v.is_number()) {
          const double d = v.as_number();
          if (d == std::floor(d) && std::fabs(d) < (1 << 29)) {
            data += cell(2, c.col(), Bytes().u32(uint32_t(int32_t(d)) << 2 | 2));
          } else {
            data += number_cell(c.col(), d);
          }
        } else if (v.is_text()) {
          const std::string text(v.as_text());
          auto [it, added] = index.emplace(text, uint32_t(shared.size()));
          if (added) shared.push_back(text);
          data += cell(7, c.col(), Bytes().u32(it->second));
        } else if (v.is_bool()) {
          data += cell(4, c.col(), Bytes().u8(v.as_bool() ? 1 : 0));
        } else if (size_t(v.as_error()) < std::size(kErrorBytes)) {
          data += cell(3, c.col(), Bytes().u8(kErrorBytes[size_t(v.as_error())]));
        }
      }
    }
    std::string merges;
    for (const core::RangeRef& m : sheet.merges)
      merges += merge_cell(m.start.row, m.end.row, m.start.col, m.end.col);
    const uint32_t state = sheet.visibility == model::Visibility::Visible  ? 0
                           : sheet.visibility == model::Visibility::Hidden ? 1
                                                                           : 2;
    book.sheets.push_back({sheet.name, sheet_part(data, merges), state});
  }
  book.shared_strings = std::move(shared);
  return xlsb_package(book);
}

}  // namespace imports::testing
