#pragma once

// What an import gathers about table slicers while it reads the workbook,
// its sheets and their drawings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/drawing.h"

namespace xlsx {

// A table slicer cache listed by the workbook.
struct TableSlicerCache {
  std::string rel_id;  // of the workbook's relationship to the cache part
  std::string name;
  uint32_t table_id = 0;
  uint32_t column = 0;  // 1-based
};

// A slicer frame met in the sheet's drawing.
struct SlicerFrame {
  std::string name;
  model::Anchor anchor;
  std::string part;       // the drawing part
  uint32_t position = 0;  // among the drawing's anchors
  bool alone = false;     // the anchor shows nothing else
};

// What the import gathers for table slicers across its readers.
struct SlicerImport {
  // Empty when the workbook lists none, or lists one that cannot be read
  // (then no slicer goes into the model).
  std::vector<TableSlicerCache> caches;
  // Per sheet being read.
  std::vector<SlicerFrame> frames;
  std::vector<std::pair<uint32_t, size_t>> table_ids;  // file table id -> index in the sheet's tables
  std::vector<std::string> modelled_rel_ids;           // the sheet's slicer relationships now modelled
  // Cache names whose slicers all went into the model, and names some kept
  // slicer still uses.
  std::vector<std::string> modelled_caches;
  std::vector<std::string> kept_caches;
};

}  // namespace xlsx
