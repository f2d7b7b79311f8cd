#pragma once

// Font registries of their own for tests: one that loads no font file, so
// that text is drawn and measured in the standard faces on every machine,
// and one that loads from chosen folders instead of the system's.

#include <memory>
#include <string>
#include <vector>

#include "pdf/font_files.h"
#include "pdf/font_registry.h"

namespace pdf::test_fonts {

inline std::shared_ptr<FontRegistry> standard_faces_only() {
  auto registry = std::make_shared<FontRegistry>();
  registry->system_fonts = false;
  return registry;
}

inline std::shared_ptr<FontRegistry> from_folders(const std::vector<std::string>& folders) {
  auto registry = std::make_shared<FontRegistry>();
  registry->index = std::make_shared<const FontFileIndex>(FontFileIndex::scan(folders));
  return registry;
}

}  // namespace pdf::test_fonts
