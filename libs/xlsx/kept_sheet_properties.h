#pragma once

// Sheet settings of a received file that the model does not hold, kept for
// the save: the attributes of "sheetPr" (the sheet's code name, which macros
// use to find it, among them), its outline settings (where summary rows and
// columns sit), the attributes of "pageSetup" the model leaves out (first
// page number, page order, draft and black-and-white printing, how notes
// and errors print, resolution, copies), and the phonetic settings of text
// typed into the sheet, whose font a save numbers anew.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/style.h"
#include "xlsx/passthrough.h"
#include "xlsx/save_package.h"

namespace package {
struct XmlElement;
}
namespace model {
struct Sheet;
struct Workbook;
}  // namespace model

namespace xlsx {

// ---- Reading ----
void keep_sheet_properties(const package::XmlElement& sheet_pr, std::vector<KeptXml>& kept);
void keep_page_setup_attributes(const package::XmlElement& page_setup, std::vector<KeptXml>& kept);
// `fonts`: the styles part's fonts list, which "fontId" indexes.
KeptPhoneticSettings read_phonetic_settings(const package::XmlElement& element,
                                            std::span<const model::Font> fonts);
// The record with the sheet's phonetic settings, when it had any.
PassthroughRecord with_phonetic_settings(PassthroughRecord record,
                                         std::optional<KeptPhoneticSettings> settings);

// ---- Writing ----
// What "sheetPr" writes besides what the model holds.
struct KeptSheetPr {
  std::string attributes;             // of "sheetPr", each with a leading space
  std::string outline;                // the "outlinePr" element
  std::string page_setup_attributes;  // of "pageSetUpPr", each with a leading space
};
// A code name another sheet before it already carries (a copied sheet) is
// left out: code names are unique in a workbook, and the reading program
// gives the sheet one.
KeptSheetPr kept_sheet_pr(const model::Workbook& workbook, size_t sheet_index);
// The kept attributes of "pageSetup", each with a leading space.
std::string kept_page_setup_attributes(const model::Sheet& sheet);
// The "phoneticPr" element with the font's position in the written fonts
// list, or empty text.
std::string kept_phonetic_settings_xml(const model::Workbook& workbook, const model::Sheet& sheet,
                                       PackageWriter& package);

}  // namespace xlsx
