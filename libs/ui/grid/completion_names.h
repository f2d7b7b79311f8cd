#pragma once

// The worksheet function names the formula editor offers for the word being
// typed, in the function list's order.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct Engine;
}
namespace model {
struct Workbook;
}

namespace ui::grid {

// Every worksheet function's English name; built once for the process.
const std::vector<std::string>& english_function_names();

// The names shown in Spanish, except that a Spanish name the workbook
// already uses for a defined name or a table stays English (typing it must
// still reach the name).
std::vector<std::string> spanish_function_names(const model::Workbook& book, size_t sheet);

// The list for the active document; the Spanish one is rebuilt only when the
// document or its version changes.
struct CompletionNames {
  bool built = false;
  uint64_t document = 0, version = 0;
  std::vector<std::string> names;
};
const std::vector<std::string>& completion_function_names(CompletionNames& memo, const engine::Engine& engine,
                                                          bool spanish);

}  // namespace ui::grid
