#pragma once

// The starting points of a new workbook: blank, or one of the samples the
// engine builds, each begun with "file.new".

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "toolkit/ui.h"
#include "ui/backstage/templates.h"

namespace ui {

struct DialogView;

// The parameters of "file.new" for one entry.
nlohmann::json workbook_template_params(const WorkbookTemplate& entry);

// The dialog's form: one button per entry with its caption as it stands,
// flowing onto further lines when a row is full. A click runs "file.new"
// and clears `keep_open`.
void new_workbook_list(tk::Ui& ui, const DialogView& view, bool& keep_open);

}  // namespace ui
