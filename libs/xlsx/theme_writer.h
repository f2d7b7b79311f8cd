#pragma once

// The theme part written from the model's theme: its colour scheme and the
// heading and body fonts, with a fixed minimal format scheme beside them.

#include <string>
#include <string_view>

#include "model/theme.h"

namespace xlsx {

inline constexpr std::string_view kThemePart = "xl/theme/theme1.xml";
inline constexpr std::string_view kThemeContentType =
    "application/vnd.openxmlformats-officedocument.theme+xml";

std::string write_theme(const model::Theme& theme);

}  // namespace xlsx
