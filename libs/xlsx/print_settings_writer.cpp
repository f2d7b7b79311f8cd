#include "xlsx/print_settings_writer.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/ascii.h"
#include "core/shortest_float.h"
#include "core/text_space.h"
#include "package/xml/xml_write.h"
#include "xlsx/package_names.h"
#include "xlsx/part_xml.h"

namespace xlsx {

namespace {

void append_float_attr(std::string& out, std::string_view name, float value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_xml_number(out, core::shortest_double(value));
  out += '"';
}

void append_breaks(std::string& out, std::string_view element, const std::vector<uint32_t>& breaks,
                   std::string_view max) {
  const auto count = size_t(std::count_if(breaks.begin(), breaks.end(), [](uint32_t b) { return b != 0; }));
  if (count == 0) return;
  out += '<';
  out += element;
  out += " count=\"";
  append_uint(out, count);
  out += "\" manualBreakCount=\"";
  append_uint(out, count);
  out += "\">";
  for (uint32_t b : breaks) {
    if (b == 0) continue;
    out += "<brk id=\"";
    append_uint(out, b);
    out += "\" max=\"";
    out += max;
    out += "\" man=\"1\"/>";
  }
  out += "</";
  out += element;
  out += '>';
}

}  // namespace

std::optional<uint32_t> paper_size_code(std::string_view paper) {
  static constexpr std::pair<std::string_view, uint32_t> kPapers[] = {
      {"Letter", 1},  {"Tabloid", 3},       {"Ledger", 4},       {"Legal", 5},       {"Statement", 6},
      {"Executive", 7}, {"A3", 8},          {"A4", 9},           {"A5", 11},         {"B4", 12},
      {"B5", 13},     {"Envelope #10", 20}, {"Envelope DL", 27}, {"Envelope B5", 34},
  };
  const std::string_view name = core::trim_white_space(paper);
  for (const auto& [known, code] : kPapers) {
    if (core::ascii_iequals(name, known)) return code;
  }
  return std::nullopt;
}

void write_print_options(std::string& out, const model::PrintSettings& print) {
  if (!print.gridlines && !print.headings && !print.center_h && !print.center_v) return;
  out += "<printOptions";
  if (print.center_h) out += " horizontalCentered=\"1\"";
  if (print.center_v) out += " verticalCentered=\"1\"";
  if (print.headings) out += " headings=\"1\"";
  if (print.gridlines) out += " gridLines=\"1\"";
  out += "/>";
}

void write_page_margins(std::string& out, const model::PrintSettings& print) {
  const model::Margins& m = print.margins;
  out += "<pageMargins";
  append_float_attr(out, "left", m.left);
  append_float_attr(out, "right", m.right);
  append_float_attr(out, "top", m.top);
  append_float_attr(out, "bottom", m.bottom);
  append_float_attr(out, "header", m.header);
  append_float_attr(out, "footer", m.footer);
  out += "/>";
}

void write_page_setup(std::string& out, const model::PrintSettings& print,
                      std::optional<std::string_view> printer_settings_id, std::string_view kept_attributes) {
  out += "<pageSetup";
  out += kept_attributes;
  if (auto code = paper_size_code(print.paper); code && *code != 1) {
    out += " paperSize=\"";
    append_uint(out, *code);
    out += '"';
  }
  if (print.scale >= 10 && print.scale <= 400 && print.scale != 100) {
    out += " scale=\"";
    append_uint(out, print.scale);
    out += '"';
  }
  if (print.fit_to) {
    out += " fitToWidth=\"";
    append_uint(out, print.fit_to->first);
    out += "\" fitToHeight=\"";
    append_uint(out, print.fit_to->second);
    out += '"';
  }
  out += print.orientation == model::Orientation::Landscape ? " orientation=\"landscape\""
                                                             : " orientation=\"portrait\"";
  if (printer_settings_id) {
    out += " r:id=\"";
    out += *printer_settings_id;
    out += '"';
  }
  out += "/>";
}

void write_header_footer(std::string& out, const model::PrintSettings& print) {
  const bool plain = !model::print_settings_has_header_footer(print) && !print.different_first &&
                     !print.different_odd_even && print.hf_scale_with_doc && print.hf_align_with_margins;
  if (plain) return;
  out += "<headerFooter";
  if (print.different_odd_even) out += " differentOddEven=\"1\"";
  if (print.different_first) out += " differentFirst=\"1\"";
  if (!print.hf_scale_with_doc) out += " scaleWithDoc=\"0\"";
  if (!print.hf_align_with_margins) out += " alignWithMargins=\"0\"";
  out += '>';
  append_text_element(out, "oddHeader", print.header);
  append_text_element(out, "oddFooter", print.footer);
  append_text_element(out, "evenHeader", print.even_header);
  append_text_element(out, "evenFooter", print.even_footer);
  append_text_element(out, "firstHeader", print.first_header);
  append_text_element(out, "firstFooter", print.first_footer);
  out += "</headerFooter>";
}

void write_page_breaks(std::string& out, const model::PrintSettings& print) {
  append_breaks(out, "rowBreaks", print.row_breaks, "16383");
  append_breaks(out, "colBreaks", print.col_breaks, "1048575");
}

}  // namespace xlsx
