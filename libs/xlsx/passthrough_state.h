#pragma once

// The part of one XLSX save that writing kept content shares across the
// workbook and every worksheet. The package writer holds it.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace xlsx {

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
  // Numbers kept parts that get new names; only grows.
  uint32_t kept_name_counter = 0;
};

}  // namespace xlsx
