#pragma once

// In-place editing of one page's header or footer band: which stored pair
// of texts a page prints, and opening, moving, committing and leaving the
// edit. The workbook changes only through "pageLayout.headerFooter".

#include <cstdint>
#include <string>
#include <string_view>

#include "model/print_settings.h"
#include "model/sheet.h"
#include "page_layout/paper_layout.h"
#include "ui/paper_view/page_view_state.h"
#include "ui/paper_view/paper_view.h"

namespace ui {

inline constexpr std::string_view kHeaderFooterTab = "Header & Footer";

// First for page 1 with a different first page, Even for even pages with
// different odd and even pages, else Default; a page outside the printed
// range counts as page 1.
HeaderFooterVariant page_header_footer_variant(const page_layout::PaperLayout& layout, uint64_t page_row,
                                               uint64_t page_col, const model::PrintSettings& settings);
const std::string& stored_header_footer(const model::PrintSettings& settings, HeaderFooterVariant variant,
                                        bool footer);
// "header", "evenFooter", "firstHeader", ...
std::string_view header_footer_key(HeaderFooterVariant variant, bool footer);

void begin_header_footer_edit(const PaperView& view, size_t sheet_index, const model::Sheet& sheet,
                              uint64_t page_row, uint64_t page_col, uint8_t section, bool footer);
void commit_header_footer_edit(const PaperView& view);
void leave_header_footer_mode(const PaperView& view);
void go_to_header_or_footer(const PaperView& view, bool footer);
void insert_header_footer_field(const PaperView& view, std::string_view token);
// Sets "differentFirst" or "differentOddEven" and reopens at the same place.
void edit_header_footer(const PaperView& view, std::string_view key, bool value);

}  // namespace ui
