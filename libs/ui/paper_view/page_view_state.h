#pragma once

// What the Page Layout view keeps between frames: the active sheet's page
// layout with the keys it was computed for, the margin being dragged on a
// ruler with its preview, and the header or footer band being edited.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "page_layout/paper_layout.h"

namespace ui {

// The six page margins, in the order of model::Margins.
enum class MarginKind : uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3, Header = 4, Footer = 5 };

inline MarginKind opposite_margin(MarginKind k) { return MarginKind(uint8_t(k) ^ 1u); }
inline bool vertical_margin(MarginKind k) { return k != MarginKind::Left && k != MarginKind::Right; }

struct MarginDrag {
  size_t sheet = 0;
  uint64_t page = 0;  // page column for Left and Right, page row otherwise
  MarginKind kind = MarginKind::Left;
  float start_value = 0;  // inches
  float value = 0;
  std::shared_ptr<const page_layout::PaperLayout> preview_layout;
  float preview_value = 0;
};

struct PageLayoutCacheEntry {
  uint64_t document_id = 0;
  uint64_t document_version = 0;
  size_t sheet_index = 0;
  const void* sheet_identity = nullptr;  // sheets are copied on write: a changed sheet is a new object
  std::shared_ptr<const page_layout::PaperLayout> layout;
};

// Which stored pair of texts a page prints.
enum class HeaderFooterVariant : uint8_t { Default = 0, Even = 1, First = 2 };

// One band of one page being edited in place. Character indexes count code points.
struct HeaderFooterEdit {
  std::optional<size_t> pending_caret;
  std::array<std::string, 3> sections;  // left, centre, right in edited form
  std::array<std::string, 3> entry_sections;
  std::string saved_ribbon_tab;
  size_t sheet = 0;
  uint64_t page_row = 0;
  uint64_t page_column = 0;
  uint8_t section = 1;
  size_t caret = 0;
  bool footer = false;
  bool focus_request = false;
  HeaderFooterVariant variant = HeaderFooterVariant::Default;
  // The stored text is longer than the editor reads: shown, never committed,
  // so that editing one section cannot cut the rest.
  bool read_only = false;
};

struct PageViewState {
  PageLayoutCacheEntry page_cache;
  std::optional<MarginDrag> margin_drag;
  std::optional<HeaderFooterEdit> header_footer_edit;
};

}  // namespace ui
