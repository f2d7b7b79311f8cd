#pragma once

// Conditional formats of a worksheet part: every rule of a
// "conditionalFormatting" element, and the extended data-bar settings that
// the extension list carries after the main elements.

#include "model/rules.h"
#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

struct ImportContext;

// Appends one CondFormat per kept rule to the sheet's `cond_formats`, and the
// extension id of each kept rule that names one to `ctx.x14_cf_ids`.
void read_conditional_formatting(const XmlElement& element, ImportContext& ctx, model::Sheet& sheet);

// Attaches the extension "dataBar" settings of an extension
// "conditionalFormattings" element to the data-bar rules read before, matched
// by extension id; one notice per element for whatever it could not attach.
void apply_data_bar_extensions(const XmlElement& element, ImportContext& ctx, model::Sheet& sheet);

}  // namespace xlsx
