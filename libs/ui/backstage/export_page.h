#pragma once

// Writes a copy of the active workbook as CSV, HTML or PDF wherever the
// host lets the user put it: through its save picker, as bytes handed to
// the host, or not at all when it offers neither.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ui/gui_state.h"

namespace ui {

// `format` is "csv", "html" or "pdf"; `print_args` is read for PDF only.
// True when the copy was written or handed over.
bool export_page(GuiState& state, std::string_view format, const nlohmann::json& print_args);

// The file name offered for a copy: the active document's name without its
// last extension ("Book1" when there is none), a dot and the format.
std::string export_suggested_name(const GuiState& state, std::string_view format);

}  // namespace ui
