/*
 * Builds the message users see by putting a lead chosen by the error's kind before the error's own
 * text.
 */
#include "package/xlsx_error.h"

namespace package {

std::string xlsx_error_text(const XlsxError& error) {
  // Stays empty only for a value outside the four kinds.
  const char* lead = "";
  switch (error.kind) {
    case XlsxErrorKind::Zip:
      lead = "the file is not a valid zip package: ";
      break;
    case XlsxErrorKind::Xml:
      lead = "the file contains invalid XML: ";
      break;
    case XlsxErrorKind::Invalid:
      lead = "the file is not a valid spreadsheet: ";
      break;
    case XlsxErrorKind::TooLarge:
      lead = "the file is too large: ";
      break;
  }
  return lead + error.text;
}

}  // namespace package
