#pragma once

// The embedded default faces under the interface's family names, so that
// tests do not depend on the fonts of the machine.

#include <string>

#include "painter/font_setup.h"

namespace ui::testing {

inline painter::FontSetup interface_test_fonts() {
  painter::FontSetup setup = painter::font_setup_default();
  auto prop = setup.families[painter::FontFamily::proportional()];
  setup.families[painter::FontFamily::named("ui")] = prop;
  setup.families[painter::FontFamily::named("ui-bold")] = prop;
  setup.families[painter::FontFamily::named("mono")] = setup.families[painter::FontFamily::monospace()];
  // The families cells are drawn in: every frame that shows the grid uses them.
  for (const char* base : {"cell", "serif", "mono"})
    for (const char* suffix : {"", "-bold", "-italic", "-bold-italic"})
      setup.families[painter::FontFamily::named(std::string(base) + suffix)] = prop;
  return setup;
}

}  // namespace ui::testing
