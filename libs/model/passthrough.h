#pragma once

// The record of package content that the model does not represent, kept by
// the XLSX reader so that its writer can put it back. The model carries it
// behind a shared pointer, shares it between copies and never looks inside;
// the XLSX library defines it.

#include <cstdint>
#include <memory>
#include <string>

namespace xlsx {
struct Passthrough;
}

namespace model {

using PassthroughPtr = std::shared_ptr<const xlsx::Passthrough>;

// Whole rows or columns inserted or deleted on a sheet that carries kept
// content: the writer replays them on the kept drawings so that their
// anchors move with the cells, as the model's own objects do.
struct KeptLineChange {
  bool columns = false;  // else rows
  bool insert = true;    // else delete
  uint32_t at = 0;
  uint32_t count = 0;
  friend bool operator==(const KeptLineChange&, const KeptLineChange&) = default;
};

// A sheet renamed in a workbook that carries kept content: the writer
// replays the renames on the formulas of kept charts and pivot caches so
// that they go on naming the sheet, as the model's own formulas do.
struct KeptSheetRename {
  std::string from;
  std::string to;
  friend bool operator==(const KeptSheetRename&, const KeptSheetRename&) = default;
};

}  // namespace model
