/*
 * Appends worksheet XML for the rules attached to a sheet; the model is read and never changed.
 * Entries without cells are skipped, so a wrapper element is opened only once something is known
 * to go inside it: either the entries are counted first, or the opening waits for the first one
 * kept. What calls share belongs to the caller: the output string, the style list handed to the
 * filter and conditional format writers, the notices, and the relationship list that hyperlinks
 * extend. Since the functions only append, the order of the elements is the order of the calls.
 */
#include "xlsx/sheet_rules_writer.h"

#include <algorithm>
#include <charconv>

#include "core/ascii.h"
#include "core/text_space.h"
#include "model/comments.h"
#include "model/list_source.h"
#include "package/xml/xml_write.h"
#include "xlsx/auto_filter_writer.h"
#include "xlsx/cond_format_writer.h"
#include "xlsx/formula_text.h"
#include "xlsx/part_xml.h"
#include "xlsx/protection_writer.h"
#include "xlsx/save_package.h"
#include "xlsx/worksheet_ext_writer.h"

namespace xlsx {

namespace {

std::string_view validation_type_name(model::ValidationKind kind) {
  switch (kind) {
    case model::ValidationKind::Any:
      return "none";
    case model::ValidationKind::Whole:
      return "whole";
    case model::ValidationKind::Decimal:
      return "decimal";
    case model::ValidationKind::List:
      return "list";
    case model::ValidationKind::Date:
      return "date";
    case model::ValidationKind::Time:
      return "time";
    case model::ValidationKind::TextLength:
      return "textLength";
    case model::ValidationKind::Custom:
      return "custom";
  }
  // Reached only by a value outside the enumerators, which is then written like Any.
  return "none";
}

// Between is the file's default and is never written.
std::string_view validation_operator_name(model::CompareOp op) {
  switch (op) {
    case model::CompareOp::Between:
      return "";
    case model::CompareOp::NotBetween:
      return "notBetween";
    case model::CompareOp::Equal:
      return "equal";
    case model::CompareOp::NotEqual:
      return "notEqual";
    case model::CompareOp::Greater:
      return "greaterThan";
    case model::CompareOp::Less:
      return "lessThan";
    case model::CompareOp::GreaterOrEqual:
      return "greaterThanOrEqual";
    case model::CompareOp::LessOrEqual:
      return "lessThanOrEqual";
  }
  return "";
}

// Sharing a single cell already counts as overlap.
bool ranges_overlap(const core::RangeRef& a, const core::RangeRef& b) {
  return core::range_intersection(a, b).has_value();
}

}  // namespace

// Attributes are written only where they differ from the format's defaults, and those defaults
// point in opposite directions. Objects, scenarios and the two select attributes default to 0, not
// locked, so a forbidden action writes 1. The actions in the table default to 1, locked, so a
// permitted action writes 0. If sort is the only permitted one of them, the table adds just
// sort="0".
void write_sheet_protection(std::string& out, const model::Sheet& sheet) {
  if (!sheet.protection) return;
  const model::SheetProtection& p = *sheet.protection;
  out += "<sheetProtection sheet=\"1\"";
  if (!p.edit_objects) out += " objects=\"1\"";
  if (!p.edit_scenarios) out += " scenarios=\"1\"";
  const std::pair<bool, const char*> allowed[] = {
      {p.format_cells, " formatCells=\"0\""},
      {p.format_columns, " formatColumns=\"0\""},
      {p.format_rows, " formatRows=\"0\""},
      {p.insert_columns, " insertColumns=\"0\""},
      {p.insert_rows, " insertRows=\"0\""},
      {p.insert_hyperlinks, " insertHyperlinks=\"0\""},
      {p.delete_columns, " deleteColumns=\"0\""},
      {p.delete_rows, " deleteRows=\"0\""},
      {p.sort, " sort=\"0\""},
      {p.autofilter, " autoFilter=\"0\""},
      {p.pivot_tables, " pivotTables=\"0\""},
  };
  for (const auto& [flag, text] : allowed) {
    if (flag) out += text;
  }
  if (!p.select_locked) out += " selectLockedCells=\"1\"";
  if (!p.select_unlocked) out += " selectUnlockedCells=\"1\"";
  if (p.password) out += write_protection(*p.password, "");
  out += "/>";
}

void write_protected_ranges(std::string& out, const model::Sheet& sheet) {
  bool any = false;
  for (const model::EditRange& range : sheet.edit_ranges) {
    if (range.ranges.empty()) continue;
    // The opening waits for the first range that has cells. A sheet whose edit ranges are all
    // empty therefore writes nothing, and `any` also decides on the closing below.
    if (!any) out += "<protectedRanges>";
    any = true;
    out += "<protectedRange";
    append_xml_attr(out, "name", range.title);
    out += " sqref=\"";
    out += sqref_text(range.ranges);
    out += '"';
    if (range.password) out += write_protection(*range.password, "");
    if (range.security_descriptor) append_xml_attr(out, "securityDescriptor", *range.security_descriptor);
    out += "/>";
  }
  if (any) out += "</protectedRanges>";
}

// The pointer leads into `sheet`, so it is valid only while the sheet's filter stays in place.
// Null means either no filter or one that gives way to a table.
const model::AutoFilter* written_sheet_auto_filter(const model::Sheet& sheet) {
  if (!sheet.autofilter) return nullptr;
  for (const model::Table& table : sheet.tables) {
    if (ranges_overlap(table.range, sheet.autofilter->range)) return nullptr;
  }
  return &*sheet.autofilter;
}

void write_sheet_auto_filter(std::string& out, const model::Sheet& sheet, std::vector<model::Style>& dxfs) {
  if (const model::AutoFilter* filter = written_sheet_auto_filter(sheet))
    out += write_auto_filter(filter->range, filter->criteria, dxfs);
}

void write_merge_cells(std::string& out, const model::Sheet& sheet) {
  auto multi = [](const core::RangeRef& r) { return r.start != r.end; };
  // The count stands in the opening, ahead of the entries, so it needs a pass of its own. Both
  // passes must use the same test or the count would disagree with the content: A1:B2 and C3:C3
  // give a count of 1 and one entry.
  const auto count = size_t(std::count_if(sheet.merges.begin(), sheet.merges.end(), multi));
  if (count == 0) return;
  out += "<mergeCells count=\"";
  append_uint(out, count);
  out += "\">";
  for (const core::RangeRef& merge : sheet.merges) {
    if (!multi(merge)) continue;
    out += "<mergeCell ref=\"";
    out += core::range_ref_text(merge);
    out += "\"/>";
  }
  out += "</mergeCells>";
}

void write_conditional_formats(std::string& out, const model::Sheet& sheet, std::vector<model::Style>& dxfs,
                               NoticeList& notices) {
  // Priorities are worked out over the whole list and looked up by position in it. Formats without
  // ranges are skipped inside the loop, not removed beforehand, so that `i` still points at the
  // right priority.
  const std::vector<uint32_t> priorities = cond_format_priorities(sheet.cond_formats);
  for (size_t i = 0; i < sheet.cond_formats.size(); ++i) {
    const model::CondFormat& format = sheet.cond_formats[i];
    if (format.ranges.empty()) continue;
    out += "<conditionalFormatting sqref=\"";
    out += sqref_text(format.ranges);
    out += "\">";
    cond_format_notices(format, notices);
    out += write_conditional_formatting(format, priorities[i], dxfs);
    out += "</conditionalFormatting>";
  }
}

std::string validation_formula_text(std::string_view text) {
  std::string_view trimmed = core::trim_white_space(text);
  // A quoted text is a literal and must not go through the formula conversion. Otherwise one
  // leading "=" is cut off first, so " =A1>5 " reaches the conversion as A1>5. Escaping comes
  // last, on the finished text.
  if (!trimmed.empty() && trimmed.front() == '"') return xml_escape_text(trimmed);
  if (!trimmed.empty() && trimmed.front() == '=') trimmed.remove_prefix(1);
  return xml_escape_text(formula_to_ooxml(trimmed));
}

namespace {

// A list of items is written in its quoted form: unquoted, every reader
// would take the items for a formula of names.
std::string validation_source_text(const model::Validation& v) {
  // Only a list whose source is not a formula is treated as items. Items already in quotes are
  // kept, so they are not quoted twice; the rest get their quotes from quoted_list_items. Other
  // kinds, and lists that point at cells or names, take the common formula path.
  if (v.kind == model::ValidationKind::List && !model::list_source_is_formula(v.f1)) {
    std::string_view trimmed = core::trim_white_space(v.f1);
    if (trimmed.starts_with('"')) return xml_escape_text(trimmed);
    return xml_escape_text(model::quoted_list_items(trimmed));
  }
  return validation_formula_text(v.f1);
}

}  // namespace

void write_data_validations(std::string& out, const model::Sheet& sheet) {
  // Uses the same test as the skip in the loop below, so the count matches the entries written.
  const auto count = size_t(std::count_if(sheet.validations.begin(), sheet.validations.end(),
                                          [](const model::Validation& v) { return !v.ranges.empty(); }));
  if (count == 0) return;
  out += "<dataValidations count=\"";
  append_uint(out, count);
  out += "\">";
  for (const model::Validation& v : sheet.validations) {
    if (v.ranges.empty()) continue;
    out += "<dataValidation type=\"";
    out += validation_type_name(v.kind);
    out += '"';
    if (v.error_style == model::ErrorStyle::Warning) out += " errorStyle=\"warning\"";
    if (v.error_style == model::ErrorStyle::Information) out += " errorStyle=\"information\"";
    // An operator has meaning only for kinds that compare a value with bounds. For Any, List and
    // Custom it is left out, whatever `op` holds in the model.
    const bool compares = v.kind != model::ValidationKind::Any && v.kind != model::ValidationKind::List &&
                          v.kind != model::ValidationKind::Custom;
    if (std::string_view op = validation_operator_name(v.op); compares && !op.empty()) {
      out += " operator=\"";
      out += op;
      out += '"';
    }
    if (v.allow_blank) out += " allowBlank=\"1\"";
    // The attribute works against its name: in the file format, showDropDown="1" hides the arrow
    // in the cell. It is therefore written when the model does not want the dropdown.
    if (!v.in_cell_dropdown) out += " showDropDown=\"1\"";
    if (v.show_input) out += " showInputMessage=\"1\"";
    if (v.show_error) out += " showErrorMessage=\"1\"";
    if (!v.error_title.empty()) append_xml_attr(out, "errorTitle", v.error_title);
    if (!v.error_message.empty()) append_xml_attr(out, "error", v.error_message);
    if (!v.input_title.empty()) append_xml_attr(out, "promptTitle", v.input_title);
    if (!v.input_message.empty()) append_xml_attr(out, "prompt", v.input_message);
    out += " sqref=\"";
    out += sqref_text(v.ranges);
    out += "\">";
    if (!v.f1.empty()) {
      out += "<formula1>";
      out += validation_source_text(v);
      out += "</formula1>";
    }
    // The second operand is optional; absent and empty are treated alike. It takes the plain
    // formula path, since the list form concerns only the first.
    if (v.f2 && !v.f2->empty()) {
      out += "<formula2>";
      out += validation_formula_text(*v.f2);
      out += "</formula2>";
    }
    out += "</dataValidation>";
  }
  out += "</dataValidations>";
}

bool hyperlink_target_is_external(std::string_view t) {
  return t.find("://") != std::string_view::npos || core::ascii_istarts_with(t, "mailto:") ||
         t.starts_with("\\\\") || core::ascii_istarts_with(t, "file:");
}

void write_hyperlinks(std::string& out, const model::Sheet& sheet, RelationshipList& rels) {
  bool any = false;
  for (const auto& [at, link] : sheet.hyperlinks) {
    // Targets that lead nowhere are dropped before the wrapper is opened, so a sheet with only
    // such links writes no element and adds no relationship.
    if (model::hyperlink_leads_nowhere(link.target)) continue;
    const std::string_view target = core::trim_white_space(link.target);
    if (!any) out += "<hyperlinks>";
    any = true;
    out += "<hyperlink ref=\"";
    out += core::cell_ref_text(at);
    out += '"';
    // Either the model's flag or the look of the target makes a link external. The target is
    // trimmed first because the prefix tests look at its very first characters.
    if (link.external || hyperlink_target_is_external(target)) {
      const size_t hash = target.find('#');
      const bool split = hash != std::string_view::npos && hash > 0;
      const std::string id =
          add_worksheet_relationship(rels, "hyperlink", split ? target.substr(0, hash) : target);
      out += " r:id=\"";
      out += id;
      out += '"';
      if (split) append_xml_attr(out, "location", target.substr(hash + 1));
    } else {
      // Leading "#" signs are removed, so "#Sheet2!A1" becomes "Sheet2!A1". If there is nothing
      // but "#", the search returns npos; the min turns that into the size, and substr yields an
      // empty text instead of throwing.
      const std::string_view location = target.substr(std::min(target.find_first_not_of('#'), target.size()));
      append_xml_attr(out, "location", location);
      append_xml_attr(out, "display", location);
    }
    if (link.tooltip) append_xml_attr(out, "tooltip", *link.tooltip);
    out += "/>";
  }
  if (any) out += "</hyperlinks>";
}

}  // namespace xlsx
