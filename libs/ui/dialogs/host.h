#pragma once

// The inside of the dialog window: a body of the dialog's own, chosen by
// id, or the generic form with the OK/Cancel row.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/dialogs/dialog.h"

namespace ui {

struct DialogView;

void show_dialogs(tk::Ui& ui, float width, Dialog& dialog, const DialogView& view, bool& confirmed,
                  bool& keep_open);

// A one-line box bound to values[field]: strings as they are, other values
// as compact JSON; an edit stores a string.
void dialog_text_field(tk::Ui& ui, Dialog& dialog, std::string_view field, float width);
// A JSON string's contents, any other value's compact JSON text.
std::string json_value_text(const nlohmann::json& value);

// The report bodies' texts: the journal's newest entries first (at most
// 500), and a result pretty-printed ("null" when absent).
inline constexpr size_t kJournalReportEntries = 500;
std::vector<std::string> journal_report_lines(const DialogView& view);
std::string json_report_text(const std::optional<nlohmann::json>& result);

}  // namespace ui
