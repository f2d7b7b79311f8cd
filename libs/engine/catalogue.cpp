#include "engine/catalogue.h"

#include <algorithm>

#include "engine/catalogue_table.h"
#include "engine/command_lookup.h"
#include "engine/param_schema.h"

namespace engine {
namespace {

Precondition precondition_of(PreconditionKind kind) {
  switch (kind) {
    case PreconditionKind::NeedsWorkbook:
      return needs_workbook;
    case PreconditionKind::Always:
      return always_available;
    case PreconditionKind::CanUndo:
      return can_undo;
    case PreconditionKind::CanRedo:
      return can_redo;
    case PreconditionKind::ClipboardHasData:
      return clipboard_has_data;
    case PreconditionKind::HasComments:
      return has_comments;
  }
  return needs_workbook;
}

struct Built {
  std::vector<CommandSpec> specs;
  std::vector<std::string_view> binding_errors;
};

Built build_command_catalog() {
  Built built;
  auto rows = catalogue_rows();
  built.specs.reserve(rows.size());
  for (const CatalogueRow& row : rows) {
    CommandSpec spec;
    spec.shortcut = row.shortcut;
    spec.id = row.id;
    spec.label = row.label;
    spec.ribbon = row.ribbon;
    spec.params = row.params;
    spec.precondition = precondition_of(row.precondition);
    spec.schema = param_schema_for(row.id);
    spec.journal = (row.flags & kJournalFlag) != 0;
    spec.undo = (row.flags & kUndoFlag) != 0;
    built.specs.push_back(spec);
  }
  auto find = [&](std::string_view id) {
    return std::find_if(built.specs.begin(), built.specs.end(),
                        [&](const CommandSpec& s) { return s.id == id; });
  };
  auto bind = [&](const HandlerBinding& binding) {
    auto it = find(binding.id);
    if (it == built.specs.end() || it->handler != nullptr || binding.handler == nullptr) {
      built.binding_errors.push_back(binding.id);
      return;
    }
    it->handler = binding.handler;
  };
  for (std::span<const HandlerBinding> family : handler_families()) {
    for (const HandlerBinding& binding : family) {
      if (binding.forwards_to.empty()) bind(binding);
    }
  }
  // Forwarding handlers last, once every command they may run is bound.
  for (std::span<const HandlerBinding> family : handler_families()) {
    for (const HandlerBinding& binding : family) {
      if (binding.forwards_to.empty()) continue;
      auto target = find(binding.forwards_to);
      if (target == built.specs.end()) {
        built.binding_errors.push_back(binding.id);
      } else if (target->handler != nullptr) {
        bind(binding);
      }
    }
  }
  return built;
}

const Built& built_catalogue() {
  static const Built built = build_command_catalog();
  return built;
}

}  // namespace

std::span<const std::string_view> CommandSpec::ribbon_path() const {
  size_t n = 0;
  while (n < ribbon.size() && !ribbon[n].empty()) ++n;
  return std::span<const std::string_view>(ribbon.data(), n);
}

const std::vector<CommandSpec>& command_catalogue() { return built_catalogue().specs; }

std::vector<std::string_view> binding_errors() { return built_catalogue().binding_errors; }

}  // namespace engine
