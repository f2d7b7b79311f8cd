#pragma once

// The catalogue's records as static data, before handlers are bound.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/catalogue.h"

namespace engine {

enum class PreconditionKind : uint8_t {
  NeedsWorkbook,
  Always,
  CanUndo,
  CanRedo,
  ClipboardHasData,
  HasComments
};

struct CatalogueRow {
  std::string_view shortcut;
  std::string_view id;
  std::string_view label;
  std::array<std::string_view, kMaxRibbonDepth> ribbon;
  std::string_view params;
  PreconditionKind precondition;
  uint8_t flags;  // kJournalFlag | kUndoFlag
};

inline constexpr uint8_t kJournalFlag = 1;
inline constexpr uint8_t kUndoFlag = 2;

std::span<const CatalogueRow> catalogue_rows();

// Every command family's handler bindings, in no particular order.
std::span<const std::span<const HandlerBinding>> handler_families();

}  // namespace engine
