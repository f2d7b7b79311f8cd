#pragma once

// Writes a copy of the active workbook as CSV, HTML or PDF wherever the
// host lets the user put it: through its save picker, as bytes handed to
// the host, or not at all when it offers neither.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "ui/backstage/file_screen_view.h"

namespace ui {

// `format` is "csv", "html" or "pdf"; `print_args` is read for PDF only.
// True when the copy was written or handed over in this call; a picker that
// answers later writes it then and closes the File screen.
bool export_page(const FileScreenView& screen, std::string_view format, const nlohmann::json& print_args);

// The name a copy is handed over under: the given name, unchanged (also when
// empty), when there is one; otherwise the stem, a full stop and the format
// word.
std::string export_file_name(const std::optional<std::string>& given, std::string_view stem,
                             std::string_view format);
// The active document's display name without its last extension: its last
// path component up to the last full stop, the whole component when it has
// no full stop or only a leading one, "Book1" without a document or a last
// component.
std::string export_file_stem(const FileScreenView& screen);

}  // namespace ui
