#pragma once

// The feature elements of a worksheet part (conditional formats, validations,
// filters, hyperlinks, print settings, tables, protection and the extension
// list) handed to their element readers, and the notes and threaded comments
// that the worksheet's relationships lead to.

#include <string_view>
#include <vector>

#include "package/xlsx_error.h"
#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
struct Relationship;
}  // namespace package

namespace xlsx {

struct ImportContext;

struct WorksheetFeatureScope {
  ImportContext& ctx;
  model::Sheet& sheet;
  const std::vector<Relationship>& relationships;
  const XmlElement& root;  // the worksheet's root element
  std::string_view sheet_name;
  bool fit_to_page = false;  // from "sheetPr"/"pageSetUpPr"
};

// Reads one child of the worksheet's root when it is a feature element;
// false when it is not one. Only a too-large related part is an error.
XlsxResult<bool> read_worksheet_feature(const WorksheetFeatureScope& scope, const XmlElement& element);

// Notes, then threaded comments, then (when the sheet holds a comment) the
// shown state of notes from the VML drawings, each in relationship order.
XlsxStatus read_worksheet_comments(ImportContext& ctx, const std::vector<Relationship>& relationships,
                                   model::Sheet& sheet);

}  // namespace xlsx
