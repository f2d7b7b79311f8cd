#pragma once

// One "dataValidation" element, in the main worksheet form or the extension
// form (whose ranges and formulas sit in child elements), as a model
// Validation.

#include <optional>

#include "model/rules.h"
#include "xlsx/package_names.h"

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// None when the element names no readable range.
std::optional<model::Validation> read_data_validations(const XmlElement& element);

}  // namespace xlsx
