#pragma once

// The strip between the ribbon and the formula bar that shows the window's
// notice (an open's import warnings, a workbook's macros): its icon, its
// text, the button of its action and Dismiss. It draws and reports; the
// caller removes the notice or opens the action's dialog.

#include <optional>
#include <string>

#include "toolkit/context.h"
#include "ui/gui_state.h"

namespace ui {

struct NoticeBarClicks {
  bool dismissed = false;
  std::optional<std::string> action_dialog;  // the dialog id of a clicked action
};

// The height of the strip, in points.
inline constexpr float kNoticeBarHeight = 28;

NoticeBarClicks notice_bar(tk::Context& ctx, const Notice& notice);

}  // namespace ui
