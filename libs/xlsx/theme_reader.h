#pragma once

// The workbook theme read from its theme part: the name, the twelve scheme
// colours and the Latin heading and body fonts. Whatever cannot be read
// keeps the default theme's value.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/theme.h"
#include "package/xml/xml_element.h"
#include "xlsx/package_names.h"

namespace xlsx {

model::Theme read_theme(const XmlElement& root);

// A theme part as read, with the theme read from it: while the workbook's
// theme still equals it, the part is written back unchanged, so that its
// format scheme, effects and script fonts, which the model does not hold,
// are not lost.
struct KeptTheme {
  std::string xml;
  model::Theme theme;
  // The part has relationships of its own (pictures of fills): it can be
  // written back only with them.
  bool links = false;
};

// The text of the theme part to write: the kept part while the theme is
// unchanged, else the part written from the theme.
std::string theme_part_text(const model::Theme& theme, const KeptTheme* kept);

}  // namespace xlsx
