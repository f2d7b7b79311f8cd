#pragma once

// The part of one XLSX save that writing kept content shares across the
// workbook and every worksheet. The package writer holds it.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/passthrough.h"

namespace xlsx {

struct Passthrough;

struct PendingRootRel {
  std::string type;
  std::string target;
  bool external = false;
};

struct KeptWriteState {
  // Package-root relationships to add when the root relationships part is built.
  std::vector<PendingRootRel> pending_root_rels;
  // Lower-cased names handed out to kept parts in this save.
  std::unordered_set<std::string> used_kept_names;
  // Normalised source name -> written name of every kept part written so
  // far, so that a relationship reaches a part another level wrote.
  std::unordered_map<std::string, std::string> written_names;
  // Names handed out ahead of writing to sheet parts that a sheet written
  // earlier already points at; the part takes its name when it is written.
  std::unordered_map<std::string, std::string> reserved_names;
  // The VML shape-id blocks (ids / 1,024) each sheet's kept drawing uses or
  // lists in its "o:idmap", so that generated note shapes keep clear of them.
  std::vector<std::pair<const Passthrough*, std::vector<uint64_t>>> vml_blocks;
  // The sheets renamed since the file was read, which kept formulas follow.
  std::span<const model::KeptSheetRename> sheet_renames;
  // Numbers kept parts that get new names; only grows.
  uint32_t kept_name_counter = 0;
};

}  // namespace xlsx
