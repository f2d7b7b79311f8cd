#pragma once

// Sparkline groups of a worksheet's extension list. The model has no group
// object: each sparkline carries its group's kind, colour and markers flag.

#include <cstdint>
#include <span>

#include "xlsx/package_names.h"

namespace model {
struct Sheet;
}

namespace package {
struct XmlElement;
}  // namespace package

namespace xlsx {

// Appends to the sheet's `sparklines`, in document order over all groups.
void read_sparkline_groups(const XmlElement& element, std::span<const uint32_t> palette, model::Sheet& sheet);

}  // namespace xlsx
