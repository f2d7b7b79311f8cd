#pragma once

// The File screen's Info page: the active workbook's name and place, its
// structure protection, and its document properties edited in place.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/ui.h"
#include "ui/backstage/file_screen_view.h"

namespace ui {

struct Backstage;

// The property keys of "file.properties", in the order of the edit buffers.
inline constexpr std::array<std::string_view, 6> kInfoPropertyKeys = {"title",   "subject",  "author",
                                                                      "company", "keywords", "description"};

void info_page(const FileScreenView& screen, tk::Ui& ui, Backstage& backstage, desktop::Language language);

// The document's title in bold, and under it its path or "Not saved yet".
void info_title_block(tk::Ui& ui, std::string_view title, painter::PaintColor title_colour,
                      const std::optional<std::string>& path, desktop::Language language);
// The "Protect Workbook" heading and the line that says what protecting the
// structure does, or that it is done.
void protect_workbook_text(tk::Ui& ui, desktop::Language language, painter::PaintColor heading_colour,
                           bool structure_protected);

// Protect Workbook: unprotects a workbook locked without a password, asks
// for the password of one locked with it, or offers to lock it.
void protect_workbook_toggle(const FileScreenView& screen);

}  // namespace ui
