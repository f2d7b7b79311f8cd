/*
 * Moves sheet settings from the parsed file to the save as short named pieces of text. The reading
 * half filters attributes through the tables below and appends what is left to the sheet's list of
 * pieces; the writing half looks the pieces up by the same names and returns them as text to
 * insert. Phonetic settings go another way: they have a field of their own in the record and hold
 * the font itself, because its number is only settled at the save.
 */
#include "xlsx/kept_sheet_properties.h"

#include <fmt/format.h>

#include <string_view>

#include "core/ascii.h"
#include "model/workbook.h"
#include "package/xml/xml_element.h"
#include "package/xml/xml_write.h"
#include "xlsx/kept_element_xml.h"
#include "xlsx/passthrough_write.h"

namespace xlsx {

namespace {

// These names are lookup keys shared by the reading and writing halves, not text that is written
// to the file.
constexpr std::string_view kSheetPrAttributesPiece = "sheetPrAttributes";
constexpr std::string_view kCodeNamePiece = "codeName";
constexpr std::string_view kOutlinePrPiece = "outlinePr";
constexpr std::string_view kPageSetUpPrAttributesPiece = "pageSetUpPrAttributes";
constexpr std::string_view kPageSetupAttributesPiece = "pageSetupAttributes";

// "filterMode" is left out: it follows the filter, which the model holds.
constexpr KeptAttribute kSheetPrAttributes[] = {
    {"syncHorizontal"},  {"syncVertical"}, {"syncRef", KeptValues::Text},         {"transitionEvaluation"},
    {"transitionEntry"}, {"published"},    {"enableFormatConditionsCalculation"},
};
constexpr KeptAttribute kOutlinePrAttributes[] = {
    {"applyStyles"}, {"summaryBelow"}, {"summaryRight"}, {"showOutlineSymbols"}};
constexpr KeptAttribute kPageSetUpPrAttributes[] = {{"autoPageBreaks"}};

constexpr std::string_view kPageOrders[] = {"downThenOver", "overThenDown"};
constexpr std::string_view kCellComments[] = {"none", "asDisplayed", "atEnd"};
constexpr std::string_view kPrintErrors[] = {"displayed", "blank", "dash", "NA"};
constexpr KeptAttribute kPageSetupAttributes[] = {
    {"firstPageNumber", KeptValues::Unsigned},
    {"pageOrder", KeptValues::Listed, kPageOrders},
    {"usePrinterDefaults"},
    {"blackAndWhite"},
    {"draft"},
    {"cellComments", KeptValues::Listed, kCellComments},
    {"useFirstPageNumber"},
    {"errors", KeptValues::Listed, kPrintErrors},
    {"horizontalDpi", KeptValues::Unsigned},
    {"verticalDpi", KeptValues::Unsigned},
    {"copies", KeptValues::Unsigned},
};

constexpr std::string_view kPhoneticTypes[] = {"halfwidthKatakana", "fullwidthKatakana", "Hiragana",
                                               "noConversion"};
constexpr std::string_view kPhoneticAlignments[] = {"noControl", "left", "center", "distributed"};
constexpr KeptAttribute kPhoneticAttributes[] = {
    {"type", KeptValues::Listed, kPhoneticTypes},
    {"alignment", KeptValues::Listed, kPhoneticAlignments},
};

// Empty text is not stored, and the writing half turns a missing piece back into empty text.
void keep_text(std::vector<KeptXml>& kept, std::string_view name, std::string text) {
  if (!text.empty()) kept.push_back({std::string(name), std::move(text)});
}

}  // namespace

void keep_sheet_properties(const package::XmlElement& sheet_pr, std::vector<KeptXml>& kept) {
  keep_text(kept, kSheetPrAttributesPiece, kept_attributes_text(sheet_pr, kSheetPrAttributes));
  // The code name is kept apart as its bare value, not as attribute text: the save compares it
  // between sheets before deciding to write it, and escapes it only then.
  if (std::optional<std::string_view> code_name = package::attr(sheet_pr, "codeName"))
    keep_text(kept, kCodeNamePiece, std::string(*code_name));
  if (const package::XmlElement* outline = package::child(sheet_pr, "outlinePr")) {
    const std::string attributes = kept_attributes_text(*outline, kOutlinePrAttributes);
    // The test has to come before the wrapping, because "<outlinePr/>" is not empty and keep_text
    // would store it.
    if (!attributes.empty()) keep_text(kept, kOutlinePrPiece, "<outlinePr" + attributes + "/>");
  }
  if (const package::XmlElement* setup = package::child(sheet_pr, "pageSetUpPr"))
    keep_text(kept, kPageSetUpPrAttributesPiece, kept_attributes_text(*setup, kPageSetUpPrAttributes));
}

void keep_page_setup_attributes(const package::XmlElement& page_setup, std::vector<KeptXml>& kept) {
  keep_text(kept, kPageSetupAttributesPiece, kept_attributes_text(page_setup, kPageSetupAttributes));
}

KeptPhoneticSettings read_phonetic_settings(const package::XmlElement& element,
                                            std::span<const model::Font> fonts) {
  KeptPhoneticSettings settings;
  // A missing or unknown font is the first one, as for a cell format.
  const uint32_t id = package::attr_u32(element, "fontId").value_or(0);
  // With 3 fonts, "fontId" 2 takes the last one and 3 falls back to the first. With no fonts at
  // all, the settings keep a default font.
  if (id < fonts.size()) {
    settings.font = fonts[id];
  } else if (!fonts.empty()) {
    settings.font = fonts.front();
  }
  settings.attributes = kept_attributes_text(element, kPhoneticAttributes);
  return settings;
}

PassthroughRecord with_phonetic_settings(PassthroughRecord record,
                                         std::optional<KeptPhoneticSettings> settings) {
  if (!settings) return record;
  Passthrough merged = record ? *record : Passthrough{};
  merged.phonetic = std::move(settings);
  return std::make_shared<const Passthrough>(std::move(merged));
}

KeptSheetPr kept_sheet_pr(const model::Workbook& workbook, size_t sheet_index) {
  KeptSheetPr kept;
  // `sheet_index` must be below the number of sheets.
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  kept.attributes = std::string(kept_sheet_xml(sheet, kSheetPrAttributesPiece).value_or(""));
  if (std::optional<std::string_view> code_name = kept_sheet_xml(sheet, kCodeNamePiece)) {
    // Only earlier sheets are compared, so the first holder keeps the name. When sheets 0 and 2
    // both carry "Sheet1", sheet 0 writes it and sheet 2 does not; "SHEET1" would count as the
    // same name, since ASCII case is ignored.
    bool taken = false;
    for (size_t i = 0; i < sheet_index && !taken; ++i) {
      const std::optional<std::string_view> other = kept_sheet_xml(*workbook.sheets[i], kCodeNamePiece);
      taken = other && core::ascii_iequals(*other, *code_name);
    }
    if (!taken) {
      kept.attributes += " codeName=\"";
      append_xml_escaped_attr(kept.attributes, *code_name);
      kept.attributes += '"';
    }
  }
  kept.outline = std::string(kept_sheet_xml(sheet, kOutlinePrPiece).value_or(""));
  kept.page_setup_attributes = std::string(kept_sheet_xml(sheet, kPageSetUpPrAttributesPiece).value_or(""));
  return kept;
}

std::string kept_page_setup_attributes(const model::Sheet& sheet) {
  return std::string(kept_sheet_xml(sheet, kPageSetupAttributesPiece).value_or(""));
}

std::string kept_phonetic_settings_xml(const model::Workbook& workbook, const model::Sheet& sheet,
                                       PackageWriter& package) {
  if (!sheet.passthrough || !sheet.passthrough->phonetic) return {};
  const KeptPhoneticSettings& settings = *sheet.passthrough->phonetic;
  // The font numbering is built on first use and stays in `package`, so later calls with the same
  // package share it.
  if (!package.fonts) package.fonts.emplace(workbook);
  // The kept attributes bring their own leading space, so they follow the closing quote directly
  // and may be empty.
  return fmt::format("<phoneticPr fontId=\"{}\"{}/>", package.fonts->id(settings.font), settings.attributes);
}

}  // namespace xlsx
