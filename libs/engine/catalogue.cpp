/*
 * Turns the ordered command definitions into the catalogue's records, once, on first use. A first
 * pass fills every record and binds the plain handlers; a second binds forwarding handlers, which
 * depend on their targets being bound. Ids that fail are collected in binding_errors and do not
 * stop the build.
 */
#include "engine/catalogue.h"

#include <algorithm>
#include <deque>

#include "engine/catalogue_order.h"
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
  // Reached only by a value outside the enumeration; the stricter workbook check is the fallback.
  return needs_workbook;
}

struct Built {
  std::vector<CommandSpec> specs;
  // Owned by the catalogue so that its records can point into them.
  std::deque<CompiledParams> params;
  // A deque, because emplace_back leaves earlier elements in place; a growing vector would move
  // them and break the pointers held by the records.
  std::deque<ParamSchema> schemas;
  std::vector<std::string_view> binding_errors;
};

Built build_command_catalog() {
  Built built;
  std::span<const CommandDef* const> order = catalogue_order();
  built.specs.reserve(order.size());
  for (const CommandDef* def : order) {
    const CompiledParams& params = built.params.emplace_back(compile_params(*def));
    CommandSpec spec;
    spec.shortcut = def->shortcut;
    spec.id = def->id;
    spec.label = def->label;
    spec.ribbon = def->ribbon;
    spec.params = params.text;
    spec.precondition = precondition_of(def->precondition);
    if (def->check == ParamCheck::Strict) spec.schema = &built.schemas.emplace_back(params.schema());
    spec.definition = def;
    spec.journal = def->journal;
    spec.undo = def->undo;
    // The first definition of an id wins: a later plain one is still listed, but without a
    // handler.
    if (std::any_of(built.specs.begin(), built.specs.end(),
                    [&](const CommandSpec& s) { return s.id == def->id; }))
      built.binding_errors.push_back(def->id);
    else if (!def->forwards_to)
      spec.handler = def->handler;
    built.specs.push_back(spec);
  }
  // Forwarding handlers last, once every command they may run is bound.
  for (CommandSpec& spec : built.specs) {
    const CommandDef* target = spec.definition->forwards_to;
    if (!target) continue;
    // Matches by definition address, not id, so a duplicate id cannot be taken for the target.
    auto it = std::find_if(built.specs.begin(), built.specs.end(),
                           [&](const CommandSpec& s) { return s.definition == target; });
    // A target outside the catalogue is an error; a target without a handler just leaves this
    // command unbound too.
    if (it == built.specs.end())
      built.binding_errors.push_back(spec.id);
    else if (it->handler != nullptr)
      spec.handler = spec.definition->handler;
  }
  return built;
}

const Built& built_catalogue() {
  static const Built built = build_command_catalog();
  return built;
}

}  // namespace

std::span<const std::string_view> CommandSpec::ribbon_path() const {
  // Stops at the first empty place or the array's end: {"Home", "Add-ins", "", ""} gives two.
  size_t n = 0;
  while (n < ribbon.size() && !ribbon[n].empty()) ++n;
  return std::span<const std::string_view>(ribbon.data(), n);
}

const std::vector<CommandSpec>& command_catalogue() { return built_catalogue().specs; }

std::vector<std::string_view> binding_errors() { return built_catalogue().binding_errors; }

}  // namespace engine
