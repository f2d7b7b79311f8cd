#pragma once

// The Page Layout view's frame step around the pages: margin drags on the
// rulers with their tooltip, clicks that open or close header and footer
// editing, and the in-place editor drawn over the edited band.

#include "toolkit/ui.h"
#include "ui/grid/viewport.h"
#include "ui/paper_view/paper_view.h"

#include <optional>
#include <utility>

#include "ui/paper_view/page_view_state.h"

namespace ui {

// The margin line within 4 pixels of a screen position on the top ruler (x)
// or the side ruler (y): the closest, ties to the earlier page and kind.
std::optional<std::pair<uint64_t, MarginKind>> margin_line_at(const grid::GridViewport& vp, bool top_ruler,
                                                              float at);

// True when the pointer this frame belongs to the view (a ruler, a margin
// drag, a page band), so that the grid leaves it alone.
bool page_layout_view(const PaperView& view, tk::Ui& ui, const tk::Response& grid,
                      const grid::GridViewport& vp);

}  // namespace ui
